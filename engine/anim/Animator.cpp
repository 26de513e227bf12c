/*
 * Plays an animator controller on one object. Each frame AnimationSystem calls Evaluate, which
 * takes a transition if one is due, advances the state's clock, writes the clip's curve values
 * into the bound objects and calls the methods of the events just passed. The setters only store
 * parameter values as floats in values_, where transitions read them later. values_, bindings_ and
 * state_ belong to active_, and Sync rebuilds them once the public controller differs from it.
 * Field setters and event methods can call back into the animator, so epoch_ rises with every
 * state change and running loops stop when it has moved.
 */
#include "engine/anim/Animator.hpp"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/anim/AnimationSystem.hpp"
#include "engine/content/AssetDatabase.hpp"
#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/platform/Log.hpp"

namespace Engine {

namespace {
// A frame that spans more cycles of a short loop than this fires the events of the last ones.
constexpr long long kMaxCyclesPerFrame = 64;

const char* ParameterTypeName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Trigger:
      return "trigger";
    case AnimatorParameterType::Bool:
      return "bool";
    case AnimatorParameterType::Float:
      return "float";
    case AnimatorParameterType::Int:
      return "int";
  }
  return "?";
}

// Triggers and bools are both stored as 0 or 1, so SetBool also works on a trigger and GetBool can
// read one.
bool IsBoolLike(AnimatorParameterType t) {
  return t == AnimatorParameterType::Trigger || t == AnimatorParameterType::Bool;
}

// Whether an event's argument can be passed to a method taking `kind`.
bool ArgumentFits(ArgKind kind, const CallArg& a) {
  if (std::holds_alternative<std::monostate>(a)) return true;  // the method gets its default
  switch (kind) {
    case ArgKind::None:
      return true;  // an argument the method does not take is dropped
    case ArgKind::Bool:
      return std::holds_alternative<bool>(a) || std::holds_alternative<int>(a);
    case ArgKind::Int:
      return std::holds_alternative<int>(a) || std::holds_alternative<bool>(a) ||
             std::holds_alternative<float>(a);
    // Unlike an Int parameter, a Float one refuses a bool.
    case ArgKind::Float:
      return std::holds_alternative<float>(a) || std::holds_alternative<int>(a);
    case ArgKind::String:
      return std::holds_alternative<std::string>(a);
    case ArgKind::Object:
      return false;
  }
  return false;
}

// First component of `go` with a field `name` that `usable` accepts.
template <class Pred>
std::pair<Component*, const FieldInfo*> FindField(GameObject& go, const char* name, Pred usable) {
  for (const auto& c : go.components()) {
    if (c->destroyed() || !c->type()) continue;
    const FieldInfo* f = c->type()->FindField(name);
    // A field of the right name that `usable` refuses does not end the search; a later component
    // may still offer one.
    if (f && usable(*f)) return {c.get(), f};
  }
  return {nullptr, nullptr};
}
}  // namespace

// Where one curve writes, resolved once by BindCurve so that sampling needs no lookup by name. The
// Refs are read again at each use, because the target can disappear after binding.
struct Animator::CurveBinding {
  Ref<GameObject> object;
  Ref<Component> component;
  const FieldInfo* field = nullptr;
  size_t lastKey = SIZE_MAX;  // sprite curves: the key shown last, so sprites are set on change only
  // Sample skips the curve while this is false: the target was not found, or ApplySprite failed to
  // show a sprite.
  bool ok = false;
};

// The bindings of one clip, at the clip's index in bindings_; `curves` runs parallel to the clip's
// own curves once Bind has filled it.
struct Animator::ClipBinding {
  bool built = false;
  std::vector<CurveBinding> curves;
};

// Defined here, where ClipBinding is a complete type, which bindings_ needs to destroy its
// elements.
Animator::Animator() = default;
Animator::~Animator() = default;

// ---- lifecycle -------------------------------------------------------------------------------

void Animator::Awake() { Sync(); }

// Clearing the bindings makes the next Sample look up every target again. warned_ is left alone,
// so a target that is still missing is not logged a second time.
void Animator::OnEnable() {
  system_ = &AnimationSystem::Ensure(runtime());
  system_->Register(*this);
  Sync();
  // Objects may have come and gone while it was off.
  for (auto& b : bindings_) b = ClipBinding{};
}

void Animator::OnDisable() {
  if (system_) system_->Unregister(*this);
  // Stops a Sample or FireEvents that is under way when a setter or an event disables this
  // animator, even if the state is kept.
  ++epoch_;
  if (!keepStateOnDisable && active_) ResetState();
}

void Animator::OnDestroy() {
  // system_ is null if the animator was never enabled. After OnDisable the slot is already -1, so
  // the second call takes nothing out of the list.
  if (system_) system_->Unregister(*this);
}

// ---- state machine ---------------------------------------------------------------------------

void Animator::Sync() {
  // `controller` can be assigned at any time, so Evaluate, Play and the parameter setters start
  // here. In the usual case this pointer comparison is the whole cost.
  if (active_ == controller) return;
  active_ = controller;
  bindings_.clear();
  warned_.clear();
  if (!active_) {
    values_.clear();
    state_ = -1;
    ++epoch_;
    return;
  }
  // Both lists are indexed by clip and must have their size before ResetState, because EnterState
  // reaches into bindings_.
  bindings_.resize(active_->clips().size());
  warned_.assign(active_->clips().size(), false);
  ResetState();
}

// Needs a non-null active_. values_ keeps the order of the controller's parameters, so one index
// serves both.
void Animator::ResetState() {
  values_.clear();
  for (const auto& p : active_->parameters()) values_.push_back(p.defaultValue);
  EnterState(active_->defaultState());
}

// Restarts the clock even when `state` is the current one. fresh_ makes the first advance include
// its starting point, so an event at time 0 fires.
void Animator::EnterState(int state) {
  state_ = state;
  time_ = 0.0;
  fresh_ = true;
  ++epoch_;
  int clip = active_->states()[state].clip;
  // Another clip may have changed the sprite since this one last played, so its first key has to
  // be written again.
  if (clip >= 0)
    for (auto& b : bindings_[clip].curves) b.lastKey = SIZE_MAX;
}

// Returns 0 without a state or a clip; callers test for that before they divide by it.
double Animator::ClipLength() const {
  int clip = state_ >= 0 ? active_->states()[state_].clip : -1;
  return clip >= 0 ? active_->clips()[clip].length : 0.0;
}

// Multiplies the animator's speed, the state's and, if there is one, the parameter's: 2 * 0.5 * 3
// gives 3. A negative product becomes 0, so the clock stands still and does not run backwards.
double Animator::StateSpeed() const {
  const AnimatorState& st = active_->states()[state_];
  double s = static_cast<double>(speed) * st.speed;
  if (st.speedParameter >= 0) s *= values_[st.speedParameter];
  return s > 0.0 ? s : 0.0;  // also turns NaN into 0
}

// All conditions must hold; a transition without conditions passes.
bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const auto& c : t.conditions) {
    float v = values_[c.parameter];
    bool ok = true;
    switch (c.mode) {
      case AnimatorCondition::Mode::IsTrue:
        ok = v != 0.0f;
        break;
      case AnimatorCondition::Mode::IsFalse:
        ok = v == 0.0f;
        break;
      case AnimatorCondition::Mode::Greater:
        ok = v > c.threshold;
        break;
      case AnimatorCondition::Mode::Less:
        ok = v < c.threshold;
        break;
      // An exact comparison, which suits ints kept as floats; a computed float may miss the
      // threshold by a rounding step.
      case AnimatorCondition::Mode::Equals:
        ok = v == c.threshold;
        break;
      case AnimatorCondition::Mode::NotEquals:
        ok = v != c.threshold;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

bool Animator::ExitTimeReached(const AnimatorTransition& t, double prevNorm, double curNorm,
                               bool inclusive) const {
  if (!t.exitTime) return true;
  double e = *t.exitTime;
  // Without looping, an exit time once passed stays passed, so conditions that come true later can
  // still use it.
  if (!active_->states()[state_].loop) return curNorm >= e;
  // Looping: the last point e + k (k = 0, 1, ...) at or before now must lie in this advance.
  if (curNorm < e) return false;
  // With e = 0.75 and an advance from 1.6 to 1.9, the point is 0.75 + floor(1.15) = 1.75, which
  // was just crossed. From 1.8 to 1.9 it is 1.75 again, already behind, and the transition waits
  // for the next cycle.
  double point = e + std::floor(curNorm - e);
  // The start counts only on a state's first advance. Later it was the end of the previous
  // advance, and counting it again would use one point twice.
  return inclusive ? point >= prevNorm : point > prevNorm;
}

// Takes the first transition that passes, in the order TransitionsFrom gives, and at most one per
// call.
bool Animator::TryTransition(double prevNorm, double curNorm, bool inclusive) {
  for (int idx : active_->TransitionsFrom(state_)) {
    const AnimatorTransition& t = active_->transitions()[idx];
    // Otherwise an any-state transition whose condition stays true would restart its own target
    // again and again.
    if (t.from == AnimatorTransition::kAnyState && t.to == state_ && !t.canTransitionToSelf) continue;
    if (!ConditionsHold(t) || !ExitTimeReached(t, prevNorm, curNorm, inclusive)) continue;
    // Only the triggers named by the transition taken are used up; others stay set for a later
    // one.
    for (const auto& c : t.conditions)
      if (active_->parameters()[c.parameter].type == AnimatorParameterType::Trigger)
        values_[c.parameter] = 0.0f;
    EnterState(t.to);
    return true;
  }
  return false;
}

void Animator::Evaluate(float deltaSeconds) {
  Sync();
  if (!active_ || state_ < 0) return;
  const std::shared_ptr<AnimatorController> keep = active_;  // an event may replace the controller
  // A state without a clip has no length, so its normalized time stays 0 and only the check just
  // below can leave it.
  double len = ClipLength();
  double norm = len > 0.0 ? time_ / len : 0.0;
  // Lets parameters set since the last frame act before time moves, so the new state is sampled in
  // this same frame. The advance is empty here, so exit points of a running loop are left to the
  // check at the end.
  TryTransition(norm, norm, fresh_);

  // Read after the transition above, which must not count as an interruption. `prev` and
  // `inclusive` likewise have to describe the state just entered.
  const unsigned epoch = epoch_;
  const double prev = time_;
  const bool inclusive = fresh_;
  time_ += static_cast<double>(deltaSeconds) * StateSpeed();
  // Sampling comes before the events, so the methods they call find the object in this frame's
  // pose.
  Sample(time_);
  if (epoch_ != epoch) return;
  // Cleared only after the epoch check: if a setter entered a new state, that state still needs
  // its fresh_ mark.
  fresh_ = false;
  FireEvents(prev, time_, inclusive);
  if (epoch_ != epoch) return;

  // Measured again, because the first transition may have led to a clip of another length.
  len = ClipLength();
  // Shows the new state's first pose at once instead of leaving the old one up for a frame. Time
  // left over is dropped: leaving a 1 s clip at 1.05 s starts the next state at 0, not 0.05. Its
  // events at time 0 are left to the next Evaluate.
  if (len > 0.0 && TryTransition(prev / len, time_ / len, inclusive)) Sample(0.0);
}

// ---- sampling --------------------------------------------------------------------------------

const void* Animator::CurrentCurves() const {
  // AnimationSystem asks for this ahead of the animator's turn, only to prefetch. It therefore
  // neither syncs nor binds, and null means there is nothing to fetch yet.
  if (!active_ || state_ < 0) return nullptr;
  const int clip = active_->states()[state_].clip;
  if (clip < 0 || static_cast<size_t>(clip) >= bindings_.size()) return nullptr;
  const ClipBinding& cb = bindings_[static_cast<size_t>(clip)];
  return cb.curves.empty() ? nullptr : cb.curves.data();
}

Animator::ClipBinding& Animator::Bind(int clip) {
  ClipBinding& cb = bindings_[clip];
  if (cb.built) return cb;
  // Set even if some curves find no target, so a failed lookup is not repeated every frame. A
  // child added later is picked up once the bindings are reset, as OnEnable does.
  cb.built = true;
  const AnimationClip& c = active_->clips()[clip];
  cb.curves.assign(c.curves.size(), CurveBinding{});
  // Warnings come once per clip for as long as the controller stays the same.
  bool warn = !warned_[clip];
  warned_[clip] = true;
  for (size_t i = 0; i < c.curves.size(); ++i) BindCurve(c.curves[i], cb.curves[i], c, warn);
  return cb;
}

// Resolves the curve's target and sets b.ok last; every early return on a missing target leaves it
// false.
void Animator::BindCurve(const AnimationCurve& curve, CurveBinding& b, const AnimationClip& clip, bool warn) {
  GameObject* target = curve.path.empty() ? &gameObject() : gameObject().FindChild(curve.path);
  if (!target) {
    if (warn)
      Log::Warning(Describe() + ": clip \"" + clip.name + "\" animates \"" + curve.path +
                   "\", which is not below \"" + gameObject().name() + "\"");
    return;
  }
  b.object = Ref<GameObject>(target);
  std::pair<Component*, const FieldInfo*> found{nullptr, nullptr};
  const char* wanted = nullptr;
  switch (curve.property) {
    case AnimationProperty::Position:
    case AnimationProperty::Scale:
    case AnimationProperty::Rotation:
    case AnimationProperty::Active:
      // These act on the object or its transform, so no component or field is needed.
      b.ok = true;
      return;
    case AnimationProperty::Color:
    case AnimationProperty::Alpha:
      wanted = "a \"color\" field";
      // The getter is required as well, since an Alpha curve reads the colour before writing it
      // back.
      found = FindField(*target, "color", [](const FieldInfo& f) { return f.setColor && f.getColor; });
      break;
    case AnimationProperty::Sprite:
      wanted = "a \"sprite\" field";
      found = FindField(*target, "sprite", [](const FieldInfo& f) { return f.type != nullptr; });
      break;
    case AnimationProperty::Fill:
      wanted = "a \"fillAmount\" field";
      found =
          FindField(*target, "fillAmount", [](const FieldInfo& f) { return static_cast<bool>(f.setFloat); });
      break;
    case AnimationProperty::FieldFloat:
    case AnimationProperty::FieldBool:
    case AnimationProperty::FieldColor:
      wanted = "that component";
      // The first component of the registered type or of one derived from it is used.
      for (const auto& c : target->components())
        if (!c->destroyed() && c->type() && c->type()->IsA(*curve.componentType)) {
          found = {c.get(), curve.field};
          break;
        }
      break;
  }
  if (!found.first) {
    if (warn)
      Log::Warning(Describe() + ": clip \"" + clip.name + "\" animates " + curve.PropertyName() + " of \"" +
                   target->name() + "\", which has no component with " + wanted);
    return;
  }
  b.component = Ref<Component>(found.first);
  b.field = found.second;
  b.ok = true;
}

void Animator::Sample(double time) {
  const AnimatorState& st = active_->states()[state_];
  // A state without a clip leaves the object as it is.
  if (st.clip < 0) return;
  const AnimationClip& clip = active_->clips()[st.clip];
  // For a 2 s clip, time 5 becomes 1 in a looping state and 2 otherwise. The wrap is done in
  // double before the value is narrowed to float, so a long-running loop keeps its precision.
  double t =
      st.loop ? std::fmod(time, static_cast<double>(clip.length)) : std::min(time, double(clip.length));
  ClipBinding& cb = Bind(st.clip);
  const unsigned epoch = epoch_;
  for (size_t i = 0; i < clip.curves.size(); ++i) {
    if (!cb.curves[i].ok) continue;
    Apply(clip.curves[i], cb.curves[i], static_cast<float>(t));
    // A change of controller also empties bindings_, which would leave `cb` dangling, so the loop
    // must stop before it touches `cb` again.
    if (epoch_ != epoch) return;  // a setter changed the animator's state
  }
}

void Animator::Apply(const AnimationCurve& curve, CurveBinding& b, float t) {
  if (curve.property == AnimationProperty::Sprite) return ApplySprite(curve, b, t);
  GameObject* go = b.object.get();
  if (!go) return;
  // May be null although the object is still there, if only the component was removed; the field
  // cases below then do nothing.
  Component* comp = b.component.get();
  std::array<float, 4> v = curve.Evaluate(t);
  Transform& tr = go->transform();
  switch (curve.property) {
    case AnimationProperty::Position:
      if (tr.isRect()) {
        auto& rt = static_cast<RectTransform&>(tr);
        rt.SetAnchoredPosition({v[0], v[1]});
        // x and y are read back after the anchored position was set, so only z changes here.
        if (curve.dims == 3) rt.SetLocalPosition({rt.localPosition().x, rt.localPosition().y, v[2]});
      } else {
        Vector3 p = tr.localPosition();
        tr.SetLocalPosition({v[0], v[1], curve.dims == 3 ? v[2] : p.z});
      }
      break;
    case AnimationProperty::Scale: {
      // One number scales all axes: 2 gives (2, 2, 2). Two numbers keep the present z, and three
      // set every axis.
      Vector3 s = tr.localScale();
      tr.SetLocalScale(
          {v[0], curve.dims == 1 ? v[0] : v[1], curve.dims == 2 ? s.z : v[curve.dims == 1 ? 0 : 2]});
      break;
    }
    case AnimationProperty::Rotation: {
      Vector3 e = tr.localEulerAngles();
      tr.SetLocalEulerAngles(curve.dims == 1 ? Vector3{e.x, e.y, v[0]} : Vector3{v[0], v[1], v[2]});
      break;
    }
    case AnimationProperty::Active:
      // Bools arrive as 0 or 1, hence the threshold between them. Comparing first avoids a
      // SetActive call on every frame.
      if (go->activeSelf() != (v[0] > 0.5f)) go->SetActive(v[0] > 0.5f);
      break;
    case AnimationProperty::Color:
    case AnimationProperty::FieldColor:
      if (comp) b.field->setColor(*comp, Color{v[0], v[1], v[2], v[3]});
      break;
    case AnimationProperty::Alpha:
      if (comp) {
        // Red, green and blue are read afresh each time, so another curve or script can drive them
        // alongside the alpha.
        Color c = b.field->getColor(*comp);
        c.a = v[0];
        b.field->setColor(*comp, c);
      }
      break;
    case AnimationProperty::Fill:
    case AnimationProperty::FieldFloat:
      if (comp) b.field->setFloat(*comp, v[0]);
      break;
    case AnimationProperty::FieldBool:
      if (comp) b.field->setBool(*comp, v[0] > 0.5f);
      break;
    // Handled at the top of the method.
    case AnimationProperty::Sprite:
      break;
  }
}

void Animator::ApplySprite(const AnimationCurve& curve, CurveBinding& b, float t) {
  // Most frames show the key shown last: settled before the handles are read, each of which
  // is a trip to memory of its own in a big crowd. The component goes with its object.
  size_t k = curve.KeyAt(t);
  if (k == b.lastKey) return;
  Component* comp = b.component.get();
  if (!comp) return;
  // Stored before the write, because a setter that re-enters this state resets lastKey and that
  // reset must survive.
  b.lastKey = k;
  const int index = curve.keys[k].sprite;
  // The fast path passes an untyped pointer, so the field's asset type must equal the type the
  // sprites were loaded as. A sprite that did not load, or a field of another type, goes by name
  // below.
  if (b.field->setAsset && static_cast<size_t>(index) < curve.spriteAssets.size() &&
      curve.spriteAssets[index] && b.field->assetType == curve.spriteType) {
    b.field->setAsset(*comp, curve.spriteAssets[index]);
    return;
  }
  // Through the field's own reader, so any sprite field (SpriteRenderer, Image, a struct that
  // holds one) works alike.
  ContentErrors errors;
  // Collects errors locally, so a failed read ends up as one log line here.
  LoadContext ctx(active_->name(), &runtime().assets(), &errors);
  const std::string& name = curve.sprites[curve.keys[k].sprite];
  b.field->Read(*comp, json{{"sprite", name}}, ctx, "");
  if (!errors.empty()) {
    Log::Error(Describe() + ": cannot show sprite \"" + name + "\": " + errors.front().message);
    b.ok = false;  // reported once
  }
}

// ---- events ----------------------------------------------------------------------------------

void Animator::FireEvents(double prev, double cur, bool inclusive) {
  const AnimatorState& st = active_->states()[state_];
  if (st.clip < 0) return;
  const AnimationClip& clip = active_->clips()[st.clip];
  if (clip.events.empty()) return;
  // The span is open at the start and closed at the end, so an event on a frame boundary fires
  // once: with frames 0.0 to 0.1 to 0.2, one at 0.1 belongs to the first frame only.
  auto crossed = [&](double t) { return (inclusive ? t >= prev : t > prev) && t <= cur; };
  std::vector<const AnimationEvent*> due;
  // The clock runs on past the end of the clip, so its events are passed once and do not fire
  // again.
  if (!st.loop) {
    for (const auto& e : clip.events)
      if (crossed(e.time)) due.push_back(&e);
  } else {
    double len = clip.length;
    // For a 1 s loop going from 0.9 to 2.2, cycles 0 to 2 are tried. An event at 0.5 is tested at
    // 0.5, 1.5 and 2.5, and only 1.5 was crossed.
    long long first = static_cast<long long>(std::floor(prev / len));
    long long last = static_cast<long long>(std::floor(cur / len));
    // If the clock jumps from cycle 0 to cycle 100, the search starts at cycle 36.
    first = std::max(first, last - kMaxCyclesPerFrame);
    for (long long c = first; c <= last; ++c)
      for (const auto& e : clip.events)
        if (crossed(static_cast<double>(c) * len + e.time)) due.push_back(&e);
  }
  // The due events are gathered before the first call, since a method may change state_ and time_.
  // The pointers stay valid because Evaluate holds on to the controller.
  const unsigned epoch = epoch_;
  for (const AnimationEvent* e : due) {
    Dispatch(*e, clip);
    if (epoch_ != epoch) return;  // the event changed state, switched the animator off or removed it
  }
}

void Animator::Dispatch(const AnimationEvent& e, const AnimationClip& clip) {
  // Collected before any call, because a method may add or remove components and upset a loop over
  // them. Every component with the method gets the event.
  std::vector<std::pair<Ref<Component>, const MethodInfo*>> receivers;
  for (const auto& c : gameObject().components()) {
    if (c->destroyed() || !c->type()) continue;
    if (const MethodInfo* m = c->type()->FindMethod(e.method))
      receivers.emplace_back(Ref<Component>(c.get()), m);
  }
  if (receivers.empty()) {
    Log::Error(Describe() + ": animation event \"" + e.method + "\" of clip \"" + clip.name +
               "\" has no receiver: no component of \"" + gameObject().name() +
               "\" has a method of that name");
    return;
  }
  for (auto& receiver : receivers) {
    // Not a structured binding: clang 14 does not let a lambda capture one.
    Component* c = receiver.first.get();
    const MethodInfo* m = receiver.second;
    // An earlier receiver may have destroyed this one.
    if (!c) continue;
    if (!ArgumentFits(m->arg, e.arg)) {
      Log::Error(Describe() + ": animation event \"" + e.method + "\" of clip \"" + clip.name +
                 "\": " + c->typeName() + "." + e.method + " takes " + ArgKindName(m->arg) +
                 ", not the event's argument");
      // Only this receiver is passed over; the others still get the event.
      continue;
    }
    // A routine is started by name alone, so the event's argument does not reach it.
    if (m->isRoutine)
      c->StartCoroutine(m->name);
    else
      runtime().Guard("Animation event", c, [&, method = m] { method->call(*c, e.arg); });
  }
}

// ---- parameters ------------------------------------------------------------------------------

std::string Animator::Describe() const {
  return "Animator on \"" + gameObject().Path() + "\"" +
         (controller ? " (controller \"" + controller->name() + "\")" : std::string());
}

// Looks the name up in `controller`, not active_. The setters call Sync first, which makes the two
// equal and the index valid for values_. Failures are logged under `op`, the caller's name, and
// give -1.
int Animator::Parameter(std::string_view name, const char* op) const {
  if (!controller) {
    Log::Error(std::string(op) + "(\"" + std::string(name) + "\"): " + Describe() + " has no controller");
    return -1;
  }
  int i = controller->FindParameter(name);
  if (i < 0)
    Log::Error(std::string(op) + ": parameter \"" + std::string(name) + "\" does not exist in " + Describe());
  return i;
}

namespace {
// Hands `ok` back so that it can end a condition. The caller must have ruled out a negative `i`
// first, because the message indexes with it.
bool CheckKind(const AnimatorController& c, int i, bool ok, const char* op) {
  if (!ok)
    Log::Error(std::string(op) + ": parameter \"" + c.parameters()[i].name + "\" of controller \"" +
               c.name() + "\" is a " + ParameterTypeName(c.parameters()[i].type));
  return ok;
}
}  // namespace

// The trigger stays set until a transition uses it, ResetTrigger clears it or the state machine is
// reset.
void Animator::SetTrigger(std::string_view name) {
  Sync();
  int i = Parameter(name, "SetTrigger");
  if (i >= 0 && CheckKind(*active_, i, IsBoolLike(active_->parameters()[i].type), "SetTrigger"))
    values_[i] = 1.0f;
}

void Animator::ResetTrigger(std::string_view name) {
  Sync();
  int i = Parameter(name, "ResetTrigger");
  if (i >= 0 && CheckKind(*active_, i, IsBoolLike(active_->parameters()[i].type), "ResetTrigger"))
    values_[i] = 0.0f;
}

void Animator::SetBool(std::string_view name, bool value) {
  Sync();
  int i = Parameter(name, "SetBool");
  if (i >= 0 && CheckKind(*active_, i, IsBoolLike(active_->parameters()[i].type), "SetBool"))
    values_[i] = value ? 1.0f : 0.0f;
}

void Animator::SetFloat(std::string_view name, float value) {
  Sync();
  int i = Parameter(name, "SetFloat");
  if (i >= 0 &&
      CheckKind(*active_, i, active_->parameters()[i].type == AnimatorParameterType::Float, "SetFloat"))
    values_[i] = value;
}

void Animator::SetInteger(std::string_view name, int value) {
  Sync();
  int i = Parameter(name, "SetInteger");
  // Kinds must match exactly: an int parameter is not set through SetFloat, nor a float one
  // through this.
  if (i >= 0 &&
      CheckKind(*active_, i, active_->parameters()[i].type == AnimatorParameterType::Int, "SetInteger"))
    values_[i] = static_cast<float>(value);
}

bool Animator::GetBool(std::string_view name) const {
  int i = Parameter(name, "GetBool");
  if (i < 0 || !CheckKind(*controller, i, IsBoolLike(controller->parameters()[i].type), "GetBool"))
    return false;
  // A const getter cannot Sync. Just after a new controller is assigned, values_ still belongs to
  // the old one, so the answer is the default that Sync will load.
  return (active_ == controller ? values_[i] : controller->parameters()[i].defaultValue) != 0.0f;
}

float Animator::GetFloat(std::string_view name) const {
  int i = Parameter(name, "GetFloat");
  if (i < 0 || !CheckKind(*controller, i, controller->parameters()[i].type == AnimatorParameterType::Float,
                          "GetFloat"))
    return 0.0f;
  return active_ == controller ? values_[i] : controller->parameters()[i].defaultValue;
}

int Animator::GetInteger(std::string_view name) const {
  int i = Parameter(name, "GetInteger");
  if (i < 0 || !CheckKind(*controller, i, controller->parameters()[i].type == AnimatorParameterType::Int,
                          "GetInteger"))
    return 0;
  // Rounds to the nearest integer instead of cutting off: a stored 2.6 reads as 3.
  return static_cast<int>(
      std::lround(active_ == controller ? values_[i] : controller->parameters()[i].defaultValue));
}

// Logs nothing when the name is unknown, unlike the getters, so it suits a test beforehand.
bool Animator::HasParameter(std::string_view name) const {
  return controller && controller->FindParameter(name) >= 0;
}

// Enters the state at once, whatever the transitions say, and restarts it if it is already
// playing. The pose is written by the next Evaluate.
void Animator::Play(std::string_view stateName) {
  Sync();
  if (!active_) {
    Log::Error("Play(\"" + std::string(stateName) + "\"): " + Describe() + " has no controller");
    return;
  }
  int s = active_->FindState(stateName);
  if (s < 0) {
    Log::Error("Play: " + Describe() + " has no state \"" + std::string(stateName) + "\"");
    return;
  }
  EnterState(s);
}

const std::string& Animator::currentStateName() const {
  // Static, so the returned reference stays valid when there is no state to name.
  static const std::string kNone;
  if (!controller) return kNone;
  // Before Sync has taken up a new controller, this names the state it will start in.
  int s = active_ == controller ? state_ : controller->defaultState();
  return s >= 0 ? controller->states()[s].name : kNone;
}

// Not wrapped: 2.5 in a looping state is halfway through the third cycle, and a state that does
// not loop goes on past 1.
float Animator::normalizedTime() const {
  if (active_ != controller || state_ < 0) return 0.0f;
  double len = ClipLength();
  return len > 0.0 ? static_cast<float>(time_ / len) : 0.0f;
}

// Dispatch finds methods through the registered type, so a clip's event can itself call one of the
// methods listed here on an Animator of the same object.
ENGINE_REGISTER(Animator) {
  type.Field("controller", &Animator::controller);
  type.Field("speed", &Animator::speed);
  type.Field("keepStateOnDisable", &Animator::keepStateOnDisable);
  type.Field("unscaledTime", &Animator::unscaledTime);
  type.Method("SetTrigger", &Animator::SetTrigger);
  type.Method("ResetTrigger", &Animator::ResetTrigger);
  type.Method("Play", &Animator::Play);
}

}  // namespace Engine
