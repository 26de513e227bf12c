/*
 * Turns controller JSON into a state machine whose names are resolved to indices, and hands it out
 * as a shared asset. LoadFile finds and parses the file, then FromJson runs a ControllerReader,
 * which fills the controller's private lists directly. Later sections look names up in lists that
 * earlier ones filled, so the reading order matters. Faults are collected, so one load can report
 * several, and a single new one makes FromJson return null. AssetTraits::Load adds the sprites and
 * goes through the asset cache, while the content check registered at the end only loads the file
 * and joins the faults into one message.
 */
#include "engine/anim/AnimatorController.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/content/AssetDatabase.hpp"
#include "engine/content/Codec.hpp"

namespace Engine {

using detail::CheckKeys;
using detail::JsonTypeName;
using detail::PointerKey;

namespace {
// Reserved name that "from" accepts for every state. ReadStates refuses a state called this, so in
// ReadStateRef the word has one meaning.
constexpr const char* kAny = "Any";

// Lists the valid choices in an error text. An empty list reads "none", as in "(clips: none)".
std::string JoinNames(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out.empty() ? "none" : out;
}
}  // namespace

/// Reads one controller file into a controller, collecting every fault.
class ControllerReader {
 public:
  ControllerReader(AnimatorController& c, LoadContext& ctx, const AssetDatabase* assets)
      : c_(c), ctx_(ctx), assets_(assets) {}

  // The order is fixed by the lookups: states need clips and float parameters, the default state
  // needs the states, transitions need states and parameters, and the index needs the final
  // transitions. Without "states" reading stops here, since each state name further on would only
  // be reported as unknown.
  void Read(const json& j) {
    if (!j.is_object()) return ctx_.Error("", "a controller is a JSON object, got " + JsonTypeName(j));
    CheckKeys(j, {"parameters", "defaultState", "states", "transitions", "clips"}, ctx_, "");
    if (j.contains("parameters")) ReadParameters(j["parameters"]);
    if (j.contains("clips")) ReadClips(j["clips"]);
    if (!j.contains("states")) return ctx_.Error("/states", "a controller needs \"states\"");
    ReadStates(j["states"]);
    ReadDefaultState(j.contains("defaultState") ? &j["defaultState"] : nullptr);
    if (j.contains("transitions")) ReadTransitions(j["transitions"]);
    IndexTransitions();
  }

 private:
  // ---- parameters ----
  void ReadParameters(const json& j) {
    if (!j.is_object()) return ctx_.Error("/parameters", "expected {name: type}, got " + JsonTypeName(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
      std::string p = "/parameters/" + PointerKey(it.key());
      AnimatorParameter param;
      param.name = it.key();
      const json* type = &it.value();
      const json* def = nullptr;
      if (it.value().is_object()) {
        CheckKeys(it.value(), {"type", "default"}, ctx_, p);
        type = it.value().contains("type") ? &it.value()["type"] : nullptr;
        def = it.value().contains("default") ? &it.value()["default"] : nullptr;
        // From here p points at the type, which is why the pointer for the default is built again
        // from the key.
        p += "/type";
      }
      // The type comes first because the check of the default depends on it. A parameter with a
      // fault in either is left out, so a condition that names it reports an unknown parameter as
      // well.
      if (!ReadParameterType(type, param, p)) continue;
      if (def && !ReadParameterDefault(*def, param, "/parameters/" + PointerKey(it.key()) + "/default"))
        continue;
      // Conditions and states refer to a parameter by its position in this list, so the list must
      // not be reordered once they have been read.
      c_.parameters_.push_back(std::move(param));
    }
  }

  // A null type means an object entry without "type", and the error then ends in "got nothing". On
  // success param.type is set, which ReadParameterDefault switches on.
  bool ReadParameterType(const json* type, AnimatorParameter& param, const std::string& p) {
    static const std::pair<const char*, AnimatorParameterType> kTypes[] = {
        {"trigger", AnimatorParameterType::Trigger},
        {"bool", AnimatorParameterType::Bool},
        {"float", AnimatorParameterType::Float},
        {"int", AnimatorParameterType::Int}};
    if (type && type->is_string())
      for (const auto& [n, t] : kTypes)
        if (type->get<std::string>() == n) {
          param.type = t;
          return true;
        }
    ctx_.Error(p, "a parameter type is \"trigger\", \"bool\", \"float\" or \"int\", got " +
                      (type ? JsonPreview(*type) : std::string("nothing")));
    return false;
  }

  // A default of the wrong kind breaks out of the switch to the shared error at the end. Cases
  // that return have either stored the value or reported their own fault.
  bool ReadParameterDefault(const json& d, AnimatorParameter& param, const std::string& p) {
    switch (param.type) {
      case AnimatorParameterType::Trigger:
        ctx_.Error(p, "a trigger has no default: it starts cleared");
        return false;
      case AnimatorParameterType::Bool:
        if (!d.is_boolean()) break;
        // Parameters of every type keep their value in one float, so a bool becomes 1 or 0.
        param.defaultValue = d.get<bool>() ? 1.0f : 0.0f;
        return true;
      case AnimatorParameterType::Float:
        if (!d.is_number()) break;
        return ReadAuthoredFloat(d, param.defaultValue, ctx_, p);
      case AnimatorParameterType::Int:
        // Tests how the number is written, not its value: 3 is accepted for an int, 3.0 is not.
        if (!d.is_number_integer()) break;
        param.defaultValue = static_cast<float>(d.get<int>());
        return true;
    }
    ctx_.Error(p, "the default of \"" + param.name + "\" does not fit its type, got " + JsonPreview(d));
    return false;
  }

  // ---- clips and states ----
  void ReadClips(const json& j) {
    if (!j.is_object()) return ctx_.Error("/clips", "expected {name: clip}, got " + JsonTypeName(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
      AnimationClip clip;
      clip.name = it.key();
      // A broken clip is still named, so states that use it report nothing more.
      AnimationClip::Read(it.value(), clip, ctx_, "/clips/" + PointerKey(it.key()), assets_);
      // Taken before the push, so it is the index the clip is about to get: 0 for the first one.
      // Broken clips take a slot too, which keeps names and indices in step.
      clipByName_[it.key()] = static_cast<int>(c_.clips_.size());
      c_.clips_.push_back(std::move(clip));
    }
  }

  // Only states read without a fault enter states_, while stateNames_ gets each authored name. The
  // difference between the two lets later lookups tell a broken state from an unknown one.
  void ReadStates(const json& j) {
    if (!j.is_object() || j.empty()) return ctx_.Error("/states", "expected {name: state}, at least one");
    for (auto it = j.begin(); it != j.end(); ++it) {
      std::string p = "/states/" + PointerKey(it.key());
      AnimatorState s;
      s.name = it.key();
      if (s.name == kAny)
        ctx_.Error(p, "\"Any\" names every state in transitions; it cannot be a state");
      else if (ReadState(it.value(), s, p))
        c_.states_.push_back(std::move(s));
      // Known even when broken, so transitions to it report nothing more.
      stateNames_.push_back(it.key());
    }
  }

  // Reads on after a fault, so that one pass reports everything wrong with the state.
  bool ReadState(const json& j, AnimatorState& s, const std::string& p) {
    if (!j.is_object()) {
      ctx_.Error(p, "a state is {\"clip\": ...}, got " + JsonTypeName(j));
      return false;
    }
    // The return value compares against this count, so any error added below, even inside the
    // clip, rejects the state. It must be taken before CheckKeys.
    size_t before = ctx_.errorCount();
    CheckKeys(j, {"clip", "speed", "loop", "speedParameter"}, ctx_, p);
    std::optional<bool> clipLoop;
    if (j.contains("clip")) ReadStateClip(j["clip"], s, p + "/clip", clipLoop);
    // The clip's own loop flag is the starting value and a "loop" on the state replaces it: a
    // looping clip in a state with "loop": false plays once. Without a clip the start value is
    // false.
    s.loop = clipLoop.value_or(false);
    if (j.contains("loop")) {
      if (j["loop"].is_boolean())
        s.loop = j["loop"].get<bool>();
      else
        ctx_.Error(p + "/loop", "expected true or false, got " + JsonTypeName(j["loop"]));
    }
    if (j.contains("speed")) {
      // is_number has to come first, because get<float> throws on a value such as a string.
      if (j["speed"].is_number() && j["speed"].get<float>() >= 0.0f)
        ReadAuthoredFloat(j["speed"], s.speed, ctx_, p + "/speed");
      else
        ctx_.Error(p + "/speed", "a state speed is a number of at least 0, got " + JsonPreview(j["speed"]));
    }
    if (j.contains("speedParameter"))
      s.speedParameter = ReadFloatParameterName(j["speedParameter"], p + "/speedParameter");
    return ctx_.errorCount() == before;
  }

  // Null leaves s.clip at -1, which plays nothing. A string refers to an entry of "clips" and an
  // object is an inline clip. clipLoop is set only when a clip was found or read, so the caller
  // can tell "no clip" from "does not loop".
  void ReadStateClip(const json& j, AnimatorState& s, const std::string& p, std::optional<bool>& clipLoop) {
    if (j.is_null()) return;
    if (j.is_string()) {
      auto it = clipByName_.find(j.get<std::string>());
      if (it == clipByName_.end()) {
        std::vector<std::string> names;
        for (const auto& [n, i] : clipByName_) names.push_back(n);
        return ctx_.Error(p,
                          "unknown clip \"" + j.get<std::string>() + "\" (clips: " + JoinNames(names) + ")");
      }
      // States that name the same clip share one entry of clips_.
      s.clip = it->second;
      clipLoop = c_.clips_[s.clip].loop;
      return;
    }
    // An inline clip takes the state's name and is not entered in clipByName_, so other states
    // cannot refer to it.
    AnimationClip clip;
    clip.name = s.name;
    if (!AnimationClip::Read(j, clip, ctx_, p, assets_)) return;
    clipLoop = clip.loop;
    // Inline clips follow the named ones: with two entries in "clips", the first inline clip gets
    // index 2.
    s.clip = static_cast<int>(c_.clips_.size());
    c_.clips_.push_back(std::move(clip));
  }

  // Returns -1 on failure, the same value that means "no speed parameter" in a state. The error
  // reported alongside is what keeps such a state out.
  int ReadFloatParameterName(const json& j, const std::string& p) {
    int idx = j.is_string() ? c_.FindParameter(j.get<std::string>()) : -1;
    if (idx < 0) {
      ctx_.Error(p, "unknown parameter " + JsonPreview(j) + " (parameters: " + ParameterNames() + ")");
      return -1;
    }
    if (c_.parameters_[idx].type != AnimatorParameterType::Float) {
      ctx_.Error(p, "the speed parameter \"" + j.get<std::string>() + "\" must be a float");
      return -1;
    }
    return idx;
  }

  // j is null when the key is absent. Naming a state that exists but is broken reports nothing
  // here, since that state already has its own error.
  void ReadDefaultState(const json* j) {
    if (!j) {
      // defaultState_ keeps its initial 0, which is the index of the only state. If that state was
      // broken, states_ is empty and control reaches the plain return below, again without a
      // second error.
      if (stateNames_.size() == 1 && !c_.states_.empty()) return;
      if (stateNames_.size() > 1)
        ctx_.Error("/defaultState", "a controller with several states needs \"defaultState\"");
      return;
    }
    int idx = j->is_string() ? c_.FindState(j->get<std::string>()) : -1;
    if (idx >= 0)
      c_.defaultState_ = idx;
    else if (!(j->is_string() && IsKnownState(j->get<std::string>())))
      ctx_.Error("/defaultState",
                 "unknown state " + JsonPreview(*j) + " (states: " + JoinNames(stateNames_) + ")");
  }

  // ---- transitions ----
  void ReadTransitions(const json& j) {
    if (!j.is_array())
      return ctx_.Error("/transitions", "expected a list of transitions, got " + JsonTypeName(j));
    for (size_t i = 0; i < j.size(); ++i) {
      AnimatorTransition t;
      if (ReadTransition(j[i], t, "/transitions/" + std::to_string(i)))
        c_.transitions_.push_back(std::move(t));
    }
  }

  // Reads every part even after a fault, then accepts the transition only if the error count has
  // not moved.
  bool ReadTransition(const json& j, AnimatorTransition& t, const std::string& p) {
    if (!j.is_object()) {
      ctx_.Error(p,
                 "a transition is {\"from\", \"to\", \"conditions\", \"exitTime\"}, got " + JsonTypeName(j));
      return false;
    }
    size_t before = ctx_.errorCount();
    CheckKeys(j, {"from", "to", "conditions", "exitTime", "duration", "canTransitionToSelf"}, ctx_, p);
    // A missing key is passed on as a null value, which ReadStateRef reports as "(missing)". The
    // result is kept for ReadExitTime, which needs a resolved source state.
    bool fromOk = ReadStateRef(j.contains("from") ? j["from"] : json(), true, t.from, p + "/from");
    ReadStateRef(j.contains("to") ? j["to"] : json(), false, t.to, p + "/to");
    if (j.contains("conditions")) ReadConditions(j["conditions"], t, p + "/conditions");
    if (j.contains("exitTime") && !j["exitTime"].is_null())
      ReadExitTime(j["exitTime"], t, fromOk, p + "/exitTime");
    if (j.contains("duration") && !(j["duration"].is_number() && j["duration"].get<float>() == 0.0f))
      ctx_.Error(p + "/duration", "transitions switch at once: \"duration\" may only be 0");
    if (j.contains("canTransitionToSelf")) {
      if (j["canTransitionToSelf"].is_boolean())
        t.canTransitionToSelf = j["canTransitionToSelf"].get<bool>();
      else
        ctx_.Error(p + "/canTransitionToSelf", "expected true or false");
    }
    // Tested only when nothing else failed. A condition with a fault is not stored, so the list
    // could be empty for a reason already reported, and this message would mislead.
    if (ctx_.errorCount() == before && t.conditions.empty() && !t.exitTime)
      ctx_.Error(p, "a transition needs a condition or an exit time (it would fire every frame)");
    return ctx_.errorCount() == before;
  }

  // Only "from" allows Any, which becomes kAnyState (-1). On failure out is left untouched, so the
  // caller must rely on the return value: the untouched default of "from" is also kAnyState.
  bool ReadStateRef(const json& j, bool allowAny, int& out, const std::string& p) {
    if (j.is_string() && allowAny && j.get<std::string>() == kAny) {
      out = AnimatorTransition::kAnyState;
      return true;
    }
    int idx = j.is_string() ? c_.FindState(j.get<std::string>()) : -1;
    if (idx >= 0) {
      out = idx;
      return true;
    }
    // The name was authored but its state was rejected, so the message points there instead of
    // listing the known states.
    if (j.is_string() && IsKnownState(j.get<std::string>())) {
      ctx_.Error(p, "state \"" + j.get<std::string>() + "\" is broken (see its own error)");
    } else {
      ctx_.Error(p, "unknown state " + (j.is_null() ? std::string("(missing)") : JsonPreview(j)) +
                        " (states: " + JoinNames(stateNames_) + (allowAny ? ", or Any" : "") + ")");
    }
    return false;
  }

  // Needs t.from already resolved, because whether an exit time makes sense depends on the source
  // state's clip.
  void ReadExitTime(const json& j, AnimatorTransition& t, bool fromOk, const std::string& p) {
    if (!j.is_number() || j.get<float>() < 0.0f)
      return ctx_.Error(p, "an exit time is a fraction of the clip of at least 0, got " + JsonPreview(j));
    // With a failed "from", t.from still holds kAnyState, and the next check would wrongly blame a
    // transition from Any.
    if (!fromOk) return;
    if (t.from == AnimatorTransition::kAnyState)
      return ctx_.Error(p, "a transition from Any has no clip to time: use conditions");
    if (c_.states_[t.from].clip < 0)
      return ctx_.Error(p, "state \"" + c_.states_[t.from].name + "\" plays no clip, so it has no exit time");
    float at = 0.0f;
    if (ReadAuthoredFloat(j, at, ctx_, p)) t.exitTime = at;
  }

  void ReadConditions(const json& j, AnimatorTransition& t, const std::string& p) {
    if (!j.is_array()) return ctx_.Error(p, "expected a list of conditions, got " + JsonTypeName(j));
    for (size_t i = 0; i < j.size(); ++i) {
      AnimatorCondition c;
      // A failed condition is skipped, but its error makes ReadTransition reject the whole
      // transition. Otherwise the transition would fire on fewer conditions than were written.
      if (ReadCondition(j[i], c, p + "/" + std::to_string(i))) t.conditions.push_back(c);
    }
  }

  // Resolves the parameter and finds the one comparison key, if there is one. Whether that key
  // suits the parameter's type is left to ReadComparison.
  bool ReadCondition(const json& j, AnimatorCondition& c, const std::string& p) {
    if (!j.is_object() || !j.contains("param")) {
      ctx_.Error(p, "a condition is {\"param\": name, ...}, got " + JsonPreview(j));
      return false;
    }
    CheckKeys(j, {"param", "equals", "notEquals", "greater", "less"}, ctx_, p);
    const json& name = j["param"];
    c.parameter = name.is_string() ? c_.FindParameter(name.get<std::string>()) : -1;
    if (c.parameter < 0) {
      ctx_.Error(p + "/param",
                 "unknown parameter " + JsonPreview(name) + " (parameters: " + ParameterNames() + ")");
      return false;
    }
    const char* key = nullptr;
    int count = 0;
    // With two keys present, key holds only the later one of this list, so count is what detects
    // the clash.
    for (const char* k : {"equals", "notEquals", "greater", "less"})
      if (j.contains(k)) {
        key = k;
        ++count;
      }
    if (count > 1) {
      ctx_.Error(p, "a condition has one comparison (equals, notEquals, greater or less)");
      return false;
    }
    return ReadComparison(j, key, c, p);
  }

  // key is null when the condition only names a parameter. For a trigger or bool that is complete:
  // c.mode keeps its default IsTrue. A float or int needs a comparison, so there it is an error.
  bool ReadComparison(const json& j, const char* key, AnimatorCondition& c, const std::string& p) {
    const AnimatorParameter& param = c_.parameters_[c.parameter];
    // Errors point at the comparison when there is one, otherwise at the condition itself.
    std::string kp = key ? p + "/" + key : p;
    std::string k = key ? key : "";
    switch (param.type) {
      case AnimatorParameterType::Trigger:
        if (!key) return true;
        ctx_.Error(kp,
                   "trigger \"" + param.name + "\" is tested as {\"param\": \"" + param.name + "\"} alone");
        return false;
      case AnimatorParameterType::Bool:
        if (!key) return true;
        // k is empty when key is null, so testing k first keeps j[key] from being used with a null
        // key. For a bool, "equals": false gives IsFalse, while "notEquals" is refused.
        if (k == "equals" && j[key].is_boolean()) {
          c.mode = j[key].get<bool>() ? AnimatorCondition::Mode::IsTrue : AnimatorCondition::Mode::IsFalse;
          return true;
        }
        ctx_.Error(kp, "bool \"" + param.name + "\" is tested with \"equals\": true or false");
        return false;
      case AnimatorParameterType::Float:
        // Floats have no "equals" or "notEquals" here, only the two order comparisons.
        if ((k == "greater" || k == "less") && j[key].is_number()) {
          c.mode = k == "greater" ? AnimatorCondition::Mode::Greater : AnimatorCondition::Mode::Less;
          return ReadAuthoredFloat(j[key], c.threshold, ctx_, kp);
        }
        ctx_.Error(kp, "float \"" + param.name + "\" is tested with \"greater\" or \"less\" and a number");
        return false;
      case AnimatorParameterType::Int:
        if (key && j[key].is_number_integer()) {
          // At this point k is one of the four keys ReadCondition looks for, so the last branch
          // can only be "notEquals".
          c.mode = k == "greater"  ? AnimatorCondition::Mode::Greater
                   : k == "less"   ? AnimatorCondition::Mode::Less
                   : k == "equals" ? AnimatorCondition::Mode::Equals
                                   : AnimatorCondition::Mode::NotEquals;
          c.threshold = static_cast<float>(j[key].get<int>());
          return true;
        }
        ctx_.Error(kp, "int \"" + param.name +
                           "\" is tested with equals, notEquals, greater or less and an integer");
        return false;
    }
    return false;
  }

  // Builds for each state the order in which its transitions are tried. If transitions 0 and 2
  // leave Open and transition 1 leaves Any, Open gets 1, 0, 2 and every other state gets 1 first.
  // The two separate loops put Any first while keeping the written order within each group.
  void IndexTransitions() {
    // One list per state, possibly empty, so TransitionsFrom can index with any valid state. This
    // is why the method runs even when the file has no "transitions".
    c_.transitionsFrom_.assign(c_.states_.size(), {});
    for (size_t s = 0; s < c_.states_.size(); ++s) {
      for (size_t i = 0; i < c_.transitions_.size(); ++i)
        if (c_.transitions_[i].from == AnimatorTransition::kAnyState)
          c_.transitionsFrom_[s].push_back(static_cast<int>(i));
      for (size_t i = 0; i < c_.transitions_.size(); ++i)
        if (c_.transitions_[i].from == static_cast<int>(s))
          c_.transitionsFrom_[s].push_back(static_cast<int>(i));
    }
  }

  // True for broken states too, unlike FindState, which sees only accepted ones.
  bool IsKnownState(const std::string& n) const {
    return std::find(stateNames_.begin(), stateNames_.end(), n) != stateNames_.end();
  }
  std::string ParameterNames() const {
    std::vector<std::string> names;
    for (const auto& p : c_.parameters_) names.push_back(p.name);
    return JoinNames(names);
  }

  // The reader holds references only, so the controller and the context must outlive it. FromJson
  // uses it as a temporary for a single Read.
  AnimatorController& c_;
  LoadContext& ctx_;
  const AssetDatabase* assets_;
  // Clip name to its index in the controller's clips, for the entries of "clips" only.
  std::map<std::string, int> clipByName_;
  std::vector<std::string> stateNames_;  // every authored name, broken states too
};

// ---- the controller --------------------------------------------------------------------------

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const json& j, std::string name,
                                                                 const std::string& file,
                                                                 ContentErrors& errors,
                                                                 const AssetDatabase* assets) {
  // make_shared needs a public constructor. The private tag type keeps code outside the class from
  // calling it, so controllers come from here.
  auto c = std::make_shared<AnimatorController>(Private{});
  c->name_ = std::move(name);
  LoadContext ctx(file, nullptr, &errors);
  // The caller's list may already hold errors from other files. Comparing sizes counts only the
  // new ones: a list that arrives with two errors and leaves with two is a success.
  size_t before = errors.size();
  ControllerReader(*c, ctx, assets).Read(j);
  // Dropping the controller on any fault means that the gaps left by skipped states, clips or
  // parameters never reach an Animator.
  if (errors.size() != before) return nullptr;
  return c;
}

std::shared_ptr<AnimatorController> AnimatorController::LoadFile(const AssetDatabase& assets,
                                                                 const std::string& name,
                                                                 ContentErrors& errors) {
  std::filesystem::path file = assets.Resolve("animations", name, {".json"});
  // There is no path to name when nothing was found, so the label is put together from the content
  // root and the asked name.
  if (file.empty()) {
    errors.push_back({assets.RelativeName(assets.root()) + "/animations/" + name + ".json", "",
                      "no animator controller named \"" + name + "\""});
    return nullptr;
  }
  std::string label = assets.RelativeName(file);
  json j;
  std::string err;
  // A file that cannot be read or parsed gives one error with an empty pointer, as there is no
  // JSON to point into.
  if (!AssetDatabase::ReadJson(file, j, &err)) {
    errors.push_back({label, "", err});
    return nullptr;
  }
  return FromJson(j, name, label, errors, &assets);
}

// Linear search, returning an index into parameters(). The reader also calls it while loading,
// when it finds only the parameters accepted so far.
int AnimatorController::FindParameter(std::string_view n) const {
  for (size_t i = 0; i < parameters_.size(); ++i)
    if (parameters_[i].name == n) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindState(std::string_view n) const {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].name == n) return static_cast<int>(i);
  return -1;
}

// Changes the clips in place, so it belongs right after loading, before the controller is shared.
void AnimatorController::LoadSprites(AssetDatabase& assets) {
  for (AnimationClip& clip : clips_)
    for (AnimationCurve& curve : clip.curves) {
      // Cleared first so that a repeated call rebuilds the list instead of doubling it.
      curve.spriteAssets.clear();
      for (const std::string& name : curve.sprites) {
        // A sprite that fails here is reported by the flip that needs it, as before.
        std::string ignored;
        // The result is added even when loading fails, so that entry i of spriteAssets still
        // belongs to entry i of sprites.
        curve.spriteAssets.push_back(assets.LoadAsset("sprites", name, &curve.spriteType, &ignored));
      }
    }
}

// ---- the asset kind --------------------------------------------------------------------------

std::shared_ptr<AnimatorController> AssetTraits<AnimatorController>::Load(AssetDatabase& assets,
                                                                          const std::string& name,
                                                                          std::string* error) {
  return assets.Cached<AnimatorController>(
      kKey, name,
      [&](std::string* err) {
        ContentErrors errors;
        auto c = AnimatorController::LoadFile(assets, name, errors);
        // Sprites are loaded here and not in LoadFile, so the content check below does not go
        // through this step.
        if (c) c->LoadSprites(assets);
        // The caller takes a single string, so it gets the first fault and a count: three errors
        // end in "(and 2 more)".
        if (!c && err && !errors.empty()) {
          *err = errors.front().ToString();
          if (errors.size() > 1) *err += " (and " + std::to_string(errors.size() - 1) + " more)";
        }
        return c;
      },
      error);
}

namespace {
// --check-content checks every controller file; the file name is added by the checker.
[[maybe_unused]] const bool kRegistered = [] {
  // Runs while the program's globals are being initialised. The constant exists only to make that
  // call happen, and nothing reads its value.
  AssetDatabase::RegisterAssetKind(
      {"animations", {".json"}, [](AssetDatabase& db, const std::string& name, std::string* error) {
         ContentErrors errors;
         // The loaded controller is dropped at once, as only success or failure matters to the
         // check.
         if (AnimatorController::LoadFile(db, name, errors)) return true;
         if (error) {
           std::string all;
           // Unlike the asset loader above, this joins every fault with "; ", each led by its JSON
           // pointer unless that is empty, so one check run shows all there is to correct in a
           // file.
           for (const auto& e : errors)
             all +=
                 (all.empty() ? "" : "; ") + (e.pointer.empty() ? e.message : e.pointer + ": " + e.message);
           *error = all;
         }
         return false;
       }});
  return true;
}();
}  // namespace

}  // namespace Engine
