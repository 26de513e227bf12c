// The built-in steps. Every input step runs the frames that make its input visible to the game:
// press, move, release and key one frame each; tap presses in one frame and releases in the
// next; drag presses, moves once a frame for its seconds, then releases.
//
//   {"wait": 2.5}                     {"frames": 10}
//   {"tap": "Canvas/Play"}            {"tap": [x, y], "space": "screen"}
//   {"press": [x, y]}  {"move": [x, y]}  {"release": true}
//   {"drag": [[x0, y0], [x1, y1]], "seconds": 0.5}
//   {"key": "back"}
//   {"dump": "PATH"}                  {"find": "ComponentName"}
//   {"call": "ComponentName", "method": "Name", "arg": value, "path": "PATH"}
//   {"prefs": true}   {"screenshot": "file.png"}   {"quit": true}
#include "engine/driver/BuiltinSteps.hpp"

#include <algorithm>
#include <cmath>

#include "engine/content/JsonText.hpp"
#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/driver/AppOptions.hpp"
#include "engine/driver/ObjectDump.hpp"
#include "engine/platform/Input.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/PlayerPrefs.hpp"

namespace Engine {

namespace {

using json = nlohmann::json;
using ojson = nlohmann::ordered_json;

// Used when a drag gives no "seconds"; at 60 frames a second it makes 30 moves.
constexpr double kDefaultDragSeconds = 0.5;
constexpr double kMaxDragSeconds = 3600.0;
// The script is checked before the run, without its frame time: a day at the usual 60 a second.
constexpr long long kMaxScriptFrames = static_cast<long long>(kMaxGameSeconds) * 60;

// ---- argument checks -----------------------------------------------------------------------

bool IsFiniteNumber(const json& j) { return j.is_number() && std::isfinite(j.get<double>()); }

bool IsPoint(const json& j) {
  // The array and size tests come first so that the two index reads are in range: [3, 4] passes,
  // [3] and [3, 4, 5] do not.
  return j.is_array() && j.size() == 2 && IsFiniteNumber(j[0]) && IsFiniteNumber(j[1]);
}

// Like the other checks here, returns an empty string when the step is fine and the message
// otherwise. A missing "space" is fine because ScreenPoint then takes the point as world
// coordinates.
std::string CheckSpace(const json& step) {
  if (!step.contains("space")) return "";
  const json& s = step["space"];
  if (s == "world" || s == "screen") return "";
  return "\"space\" must be \"world\" or \"screen\", got " + JsonPreview(s);
}

std::string CheckPoint(const json& step, const char* action) {
  // Reading a key from a const json value requires that the key exists, so this check may only be
  // called for a step that holds `action`.
  if (!IsPoint(step[action]))
    return std::string("\"") + action + "\" needs a point [x, y], got " + JsonPreview(step[action]);
  return CheckSpace(step);
}

std::string CheckTrue(const json& step, const char* action) {
  // The comparison is by JSON type as well as value, so 1 and "true" are refused along with false.
  if (step[action] != true)
    return std::string("\"") + action + "\" takes true, got " + JsonPreview(step[action]);
  return "";
}

// `what` completes the message ("needs an object path"). Only the form is checked; whether the
// named thing exists is found out when the step runs.
std::string CheckName(const json& step, const char* action, const char* what) {
  const json& v = step[action];
  if (!v.is_string() || v.get<std::string>().empty())
    return std::string("\"") + action + "\" needs " + what + ", got " + JsonPreview(v);
  return "";
}

// ---- points and input ----------------------------------------------------------------------

/// A point of a step, in screen pixels.
Vector2 ScreenPoint(Driver& d, const json& point, const json& step) {
  // The conversion happens as the step runs, not when the script is checked, so a world point is
  // mapped with the view of that moment.
  Vector2 p{point[0].get<float>(), point[1].get<float>()};
  bool screen = step.contains("space") && step["space"] == "screen";
  return screen ? p : d.WorldToScreen(p);
}

Vector2 Lerp(Vector2 a, Vector2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// Press and release get a frame each, so the game sees the pointer down before it sees it up. If
// the first frame ends the run, the release is never sent.
void Tap(Driver& d, Vector2 screen) {
  Input& in = d.runtime().input();
  in.Press(screen);
  if (!d.RunFrames(1)) return;
  in.Release(screen);
  d.RunFrames(1);
}

void Drag(Driver& d, Vector2 from, Vector2 to, double seconds) {
  Input& in = d.runtime().input();
  // One move per frame: 0.5 s at 1/60 s a frame gives 30 moves, and with the press and release
  // frames the drag takes 32. The minimum of 1 makes a drag of 0 seconds still reach its end point
  // before the release.
  long long moves = std::max<long long>(1, std::llround(seconds / d.frameSeconds()));
  in.Press(from);
  if (!d.RunFrames(1)) return;
  // Counting from 1 skips a move that would only repeat the press point, and makes the last
  // fraction exactly 1. With 30 moves the first goes 1/30 of the way and the last arrives at `to`.
  for (long long i = 1; i <= moves; ++i) {
    in.Move(Lerp(from, to, static_cast<float>(i) / static_cast<float>(moves)));
    if (!d.RunFrames(1)) return;
  }
  in.Release(to);
  d.RunFrames(1);
}

// ---- call ----------------------------------------------------------------------------------

/// The argument a method takes, checked against its kind as the content loader checks an
/// authored call. Object arguments are paths, resolved when the step runs.
std::string CheckCallArg(const MethodInfo& m, const std::string& label, const json& step) {
  // A missing "arg" becomes null, so leaving it out and writing null mean the same: fine for a
  // method without argument or with an object argument, an error for the other kinds.
  const json arg = step.contains("arg") ? step["arg"] : json();
  auto fail = [&](const char* wants) { return label + " takes " + wants + ", got " + JsonPreview(arg); };
  // A routine is checked as taking no argument whatever kind it is registered with, because
  // RunCall starts it by name and passes nothing on.
  switch (m.isRoutine ? ArgKind::None : m.arg) {
    case ArgKind::None:
      return arg.is_null() ? "" : label + " takes no argument, got " + JsonPreview(arg);
    case ArgKind::Bool:
      return arg.is_boolean() ? "" : fail("true or false");
    case ArgKind::Int: {
      // Whole is judged by value, not by how the number is written: 3 and 3.0 pass, 3.5 does not.
      // The limit of 2147483647 either way keeps the later conversion to int in range.
      bool whole = IsFiniteNumber(arg) && arg.get<double>() == std::floor(arg.get<double>());
      bool fits = whole && std::fabs(arg.get<double>()) <= 2147483647.0;
      return fits ? "" : fail("an integer");
    }
    case ArgKind::Float:
      return IsFiniteNumber(arg) ? "" : fail("a number");
    case ArgKind::String:
      return arg.is_string() ? "" : fail("a string");
    case ArgKind::Object:
      // Null is accepted and becomes an empty reference in CallArgOf. A path is checked only for
      // being a string, since the object may not exist until the script gets there.
      return arg.is_null() || arg.is_string() ||
                     (arg.is_object() && arg.contains("ref") && arg["ref"].is_string())
                 ? ""
                 : fail("an object path or {\"ref\": path}");
  }
  return "";
}

std::string CheckCall(const json& step) {
  if (auto e = CheckName(step, "call", "a component type name"); !e.empty()) return e;
  if (!step.contains("method") || !step["method"].is_string() || step["method"].get<std::string>().empty())
    return "\"call\" needs \"method\": a method name";
  if (step.contains("path") && !step["path"].is_string()) return "\"path\" must be an object path";
  // A type or method that does not exist is a failing step (exit 1), found when it runs.
  Registry::Instance().Finalize();
  // Only the argument's kind depends on the registration, so an unknown type or method skips that
  // check and is left to RunCall, which throws StepFailure for it.
  const TypeInfo* t = Registry::Instance().Find(step["call"].get<std::string>());
  const MethodInfo* m = t ? t->FindMethod(step["method"].get<std::string>()) : nullptr;
  if (!m) return "";
  return CheckCallArg(*m, t->name + "." + m->name, step);
}

// Relies on CheckCallArg having accepted the step: the get calls throw on a value of another type.
// Object paths are looked up here, at the moment of the call.
CallArg CallArgOf(Driver& d, const MethodInfo& m, const json& step) {
  const json arg = step.contains("arg") ? step["arg"] : json();
  switch (m.arg) {
    case ArgKind::None:
      return {};
    case ArgKind::Bool:
      return arg.get<bool>();
    case ArgKind::Int:
      return static_cast<int>(std::llround(arg.get<double>()));
    case ArgKind::Float:
      return arg.get<float>();
    case ArgKind::String:
      return arg.get<std::string>();
    case ArgKind::Object: {
      if (arg.is_null()) return Ref<GameObject>();
      std::string path = arg.is_string() ? arg.get<std::string>() : arg["ref"].get<std::string>();
      return Ref<GameObject>(&d.RequireObject(path));
    }
  }
  return {};
}

// With "path" the component must be on that very object. Without it the first one found is taken,
// so a script that means a particular one among several has to give the path.
Component& CallTarget(Driver& d, const std::string& typeName, const json& step) {
  if (step.contains("path")) {
    GameObject& go = d.RequireObject(step["path"].get<std::string>());
    Component* c = go.GetComponent(typeName);
    if (!c) throw StepFailure("\"" + go.Path() + "\" has no " + typeName + " component");
    return *c;
  }
  std::vector<Component*> found = d.runtime().FindComponentsByTypeName(typeName, true);
  if (found.empty()) throw StepFailure("no live " + typeName + " component in the loaded scenes");
  return *found.front();
}

void RunCall(Driver& d, const json& step) {
  std::string typeName = step["call"].get<std::string>();
  std::string method = step["method"].get<std::string>();
  const TypeInfo* t = Registry::Instance().Find(typeName);
  if (!t) throw StepFailure("no component type \"" + typeName + "\"");
  // Tested on the named type before looking for a component, so a misspelt method is reported as
  // such even when no component of the type is live.
  if (!t->FindMethod(method))
    throw StepFailure(typeName + " has no method \"" + method + "\" callable by name");
  Component& c = CallTarget(d, typeName, step);
  // The component found may be of a derived type that overrides the method's registration.
  const MethodInfo* m = c.type() ? c.type()->FindMethod(method) : t->FindMethod(method);
  // Converted before the event is written, so an argument that fails to resolve ends the step
  // without leaving a "call" event.
  CallArg arg = CallArgOf(d, *m, step);
  // Written before the method runs, so the event precedes whatever the method causes and is there
  // even if the method throws. It names the type the script asked for, which may be a base of the
  // component's own type, and the object actually chosen.
  d.events().Write("call", {{"component", typeName}, {"method", method}, {"path", c.gameObject().Path()}});
  // Starting the routine is all this step does. No frames are run here, so a script needs a
  // following "wait" or "frames" to let it progress.
  if (m->isRoutine) {
    c.StartCoroutine(method);
    return;
  }
  // As an authored event: a throwing method is logged and the run goes on.
  try {
    m->call(c, arg);
  } catch (const std::exception& e) {
    Log::Error(typeName + "." + method + " on \"" + c.gameObject().Path() + "\": " + e.what());
  }
}

// ---- inspection ----------------------------------------------------------------------------

void RunDump(Driver& d, const json& step) {
  GameObject& go = d.RequireObject(step["dump"].get<std::string>());
  d.events().Write("dump", DumpObject(go));
}

void RunFind(Driver& d, const json& step) {
  std::string typeName = step["find"].get<std::string>();
  if (!Registry::Instance().Find(typeName)) throw StepFailure("no component type \"" + typeName + "\"");
  // Starts as an empty array, so a known type with no components writes an empty list and the step
  // succeeds, whereas "call" fails when it finds no target.
  ojson objects = ojson::array();
  const GameObject* last = nullptr;
  // Components come in tree order, so an object with two of the kind comes twice in a row.
  for (Component* c : d.runtime().FindComponentsByTypeName(typeName, true)) {
    // Comparing with the previous object alone is enough given that order: components on A, A, B
    // write A once and then B.
    if (&c->gameObject() == last) continue;
    last = &c->gameObject();
    objects.push_back(DumpObject(*last));
  }
  d.events().Write("find", {{"component", typeName}, {"objects", std::move(objects)}});
}

void RunPrefs(Driver& d, const json&) {
  ojson entries = ojson::object();
  // With no store set, the event is still written, with empty entries.
  if (PrefsStore* store = PlayerPrefs::store())
    for (const auto& [k, v] : store->entries()) entries[k] = v;
  d.events().Write("prefs", {{"entries", std::move(entries)}});
}

void RunScreenshot(Driver& d, const json& step) {
  std::string file = step["screenshot"].get<std::string>();
  std::string error;
  // A failure throws before the event is written, so a "screenshot" event means that the file was
  // saved.
  if (!d.SaveScreenshot(file, &error)) throw StepFailure("cannot write \"" + file + "\": " + error);
  d.events().Write("screenshot", {{"file", file}});
}

// ---- table ---------------------------------------------------------------------------------

Driver::StepHandler Step(std::vector<std::string> options, std::function<std::string(const json&)> check,
                         std::function<void(Driver&, const json&)> run) {
  // `options` lists the further keys the step takes beside its action, `check` returns an empty
  // string or what is wrong, and `run` does the work and may count on `check` having passed.
  return Driver::StepHandler{std::move(options), std::move(check), std::move(run)};
}

void AddTimeSteps(std::map<std::string, Driver::StepHandler, std::less<>>& t) {
  t["wait"] = Step(
      {},
      [](const json& s) {
        // The type test must come first, since reading a string or a list as a double would throw.
        // Zero is allowed.
        return IsFiniteNumber(s["wait"]) && s["wait"].get<double>() >= 0 &&
                       s["wait"].get<double>() <= kMaxGameSeconds
                   ? ""
                   : "\"wait\" needs seconds >= 0 and at most 86400 (a day), got " + JsonPreview(s["wait"]);
      },
      [](Driver& d, const json& s) { d.RunSeconds(s["wait"].get<double>()); });
  t["frames"] = Step(
      {},
      [](const json& s) {
        // Unlike an integer "arg", this goes by how the number is written: 10 passes, 10.0 does
        // not. The limit is 86400 * 60 = 5184000. An unsigned value too large for long long turns
        // negative when read and is refused as well.
        return s["frames"].is_number_integer() && s["frames"].get<long long>() >= 0 &&
                       s["frames"].get<long long>() <= kMaxScriptFrames
                   ? ""
                   : "\"frames\" needs a whole number from 0 to " + std::to_string(kMaxScriptFrames) +
                         " (a day at 60 frames a second), got " + JsonPreview(s["frames"]);
      },
      [](Driver& d, const json& s) { d.RunFrames(s["frames"].get<long long>()); });
  t["quit"] = Step(
      {}, [](const json& s) { return CheckTrue(s, "quit"); }, [](Driver& d, const json&) { d.Stop(); });
}

/// A step's target: an object path (its centre) or a point.
std::string CheckTarget(const json& s, const char* action) {
  // An object's centre is always converted from world coordinates, so "space" would have no effect
  // on a path; it is refused rather than silently ignored.
  if (s[action].is_string())
    return s.contains("space") ? std::string("\"space\" applies to points, not paths")
                               : CheckName(s, action, "an object path");
  return CheckPoint(s, action);
}

Vector2 TargetPoint(Driver& d, const json& s, const char* action) {
  // The path is resolved when the step runs, so the tap goes to where the object is by then. The
  // result is a fixed screen point: if the object moves between press and release, the release
  // does not follow it.
  return s[action].is_string()
             ? d.WorldToScreen(Driver::CentreOf(d.RequireObject(s[action].get<std::string>())))
             : ScreenPoint(d, s[action], s);
}

void AddInputSteps(std::map<std::string, Driver::StepHandler, std::less<>>& t) {
  t["tap"] = Step(
      {"space"}, [](const json& s) { return CheckTarget(s, "tap"); },
      [](Driver& d, const json& s) { Tap(d, TargetPoint(d, s, "tap")); });
  // A quick mouse click: press and release reported before the same frame.
  t["click"] = Step(
      {"space"}, [](const json& s) { return CheckTarget(s, "click"); },
      [](Driver& d, const json& s) {
        Input& in = d.runtime().input();
        const Vector2 p = TargetPoint(d, s, "click");
        in.Press(p);
        in.Release(p);
        d.RunFrames(1);
      });
  // Leaves the pointer down when the step ends, so that other steps, such as "move", "wait" or
  // "dump", can run during the hold until a "release".
  t["press"] = Step(
      {"space"}, [](const json& s) { return CheckPoint(s, "press"); },
      [](Driver& d, const json& s) {
        d.runtime().input().Press(ScreenPoint(d, s["press"], s));
        d.RunFrames(1);
      });
  t["move"] = Step(
      {"space"}, [](const json& s) { return CheckPoint(s, "move"); },
      [](Driver& d, const json& s) {
        d.runtime().input().Move(ScreenPoint(d, s["move"], s));
        d.RunFrames(1);
      });
  // Takes either true or a point. With true, "space" is still checked for a valid value but has no
  // effect, as there is no point to convert.
  t["release"] = Step(
      {"space"},
      [](const json& s) { return s["release"] == true ? CheckSpace(s) : CheckPoint(s, "release"); },
      [](Driver& d, const json& s) {
        Input& in = d.runtime().input();
        if (s["release"] == true)
          in.Release();
        else
          in.Release(ScreenPoint(d, s["release"], s));
        d.RunFrames(1);
      });
  t["drag"] = Step(
      {"space", "seconds"},
      [](const json& s) -> std::string {
        const json& v = s["drag"];
        // The size is tested before the two elements are read. Both ends must be points; object
        // paths, which "tap" and "click" accept, are not taken here.
        if (!(v.is_array() && v.size() == 2 && IsPoint(v[0]) && IsPoint(v[1])))
          return "\"drag\" needs two points [[x0, y0], [x1, y1]], got " + JsonPreview(v);
        // Zero is allowed and gives a drag with a single move. The upper limit of 3600 s comes to
        // 216000 moves at 60 frames a second.
        if (s.contains("seconds") && !(IsFiniteNumber(s["seconds"]) && s["seconds"].get<double>() >= 0 &&
                                       s["seconds"].get<double>() <= kMaxDragSeconds))
          return "\"seconds\" must be a number from 0 to " +
                 std::to_string(static_cast<int>(kMaxDragSeconds)) + ", got " + JsonPreview(s["seconds"]);
        return CheckSpace(s);
      },
      [](Driver& d, const json& s) {
        double seconds = s.contains("seconds") ? s["seconds"].get<double>() : kDefaultDragSeconds;
        // Both ends are converted to screen pixels before the press, so a view that moves during
        // the drag does not bend its path.
        Drag(d, ScreenPoint(d, s["drag"][0], s), ScreenPoint(d, s["drag"][1], s), seconds);
      });
  t["key"] = Step(
      {},
      [](const json& s) {
        return s["key"] == "back" ? "" : "\"key\" knows only \"back\", got " + JsonPreview(s["key"]);
      },
      [](Driver& d, const json&) {
        d.runtime().input().Back();
        d.RunFrames(1);
      });
}

// None of these handlers asks the driver for a frame, unlike the input steps, so they report the
// state just as the previous step left it.
void AddInspectionSteps(std::map<std::string, Driver::StepHandler, std::less<>>& t) {
  t["dump"] = Step(
      {}, [](const json& s) { return CheckName(s, "dump", "an object path"); }, RunDump);
  t["find"] = Step(
      {}, [](const json& s) { return CheckName(s, "find", "a component type name"); }, RunFind);
  t["call"] = Step({"method", "arg", "path"}, CheckCall, RunCall);
  t["prefs"] = Step(
      {}, [](const json& s) { return CheckTrue(s, "prefs"); }, RunPrefs);
  t["screenshot"] = Step(
      {}, [](const json& s) { return CheckName(s, "screenshot", "a file name"); }, RunScreenshot);
}

}  // namespace

// Entries are assigned by name, so a step already in `table` under one of these names is replaced.
// The three groups share no names, so their order does not matter.
void AddBuiltinSteps(std::map<std::string, Driver::StepHandler, std::less<>>& table) {
  AddTimeSteps(table);
  AddInputSteps(table);
  AddInspectionSteps(table);
}

}  // namespace Engine
