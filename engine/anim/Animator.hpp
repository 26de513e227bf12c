#pragma once
// Plays an AnimatorController on its game object. Evaluated once a frame in the animate phase
// (after Update, routines and delayed calls, before LateUpdate) by the AnimationSystem, in
// scene-tree order. Each frame:
//   1. transitions are checked, so a trigger set during Update switches state this frame;
//   2. the state's time advances by the frame time x speed (x the state's speed);
//   3. the clip is sampled at the new time and the events it crossed fire, in time order;
//   4. transitions are checked again, so an exit time takes effect in the frame it is crossed
//      (the new state is then shown at its start).
// An event at time t fires in the frame whose advance reaches t (an event at 0 when the state
// starts); in a non-looping clip each event fires once, in a looping one once per cycle. The
// event calls the method of that name (no argument, or the event's argument) on every component
// of the animator's object that has one; an error is logged when none has.
//
// A disabled animator (or one on an inactive object) is not evaluated: the pose freezes. When it
// is disabled, its state machine goes back to the default state with default parameters,
// unless keepStateOnDisable. Speed 0 also freezes time, but transitions still switch state.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimatorController.hpp"
#include "engine/core/Component.hpp"

namespace Engine {

class AnimationSystem;

class Animator final : public Component {
 public:
  Animator();
  ~Animator() override;

  std::shared_ptr<AnimatorController> controller;
  /// Playback speed; 0 freezes time, negative counts as 0.
  float speed = 1.0f;
  /// Keep state, time and parameters when disabled or deactivated.
  bool keepStateOnDisable = false;
  /// Play on unscaled time (menus that run while the game's time scale is 0).
  bool unscaledTime = false;

  /// Parameters by name; an unknown name, or a value of the wrong kind, logs an error.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value);
  int GetInteger(std::string_view name) const;
  bool HasParameter(std::string_view name) const;

  /// Switches to the state now, from its start; shown from the next animate phase.
  void Play(std::string_view stateName);
  /// Empty without a controller.
  const std::string& currentStateName() const;
  bool IsInState(std::string_view stateName) const { return currentStateName() == stateName; }
  /// Time in the current state in clip lengths (1.5 = one and a half cycles); 0 without a clip.
  float normalizedTime() const;
  /// Switches are instant, so there is never a transition in progress.
  bool IsInTransition() const { return false; }

  /// Runs one frame of `deltaSeconds` (before speed). Called by the AnimationSystem.
  void Evaluate(float deltaSeconds);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct CurveBinding;
  struct ClipBinding;

  void Sync();
  void ResetState();
  void EnterState(int state);
  bool TryTransition(double prevNorm, double curNorm, bool inclusive);
  bool ConditionsHold(const AnimatorTransition& t) const;
  bool ExitTimeReached(const AnimatorTransition& t, double prevNorm, double curNorm, bool inclusive) const;
  double StateSpeed() const;
  double ClipLength() const;
  void Sample(double time);
  ClipBinding& Bind(int clip);
  void BindCurve(const AnimationCurve& curve, CurveBinding& b, const AnimationClip& clip, bool warn);
  void Apply(const AnimationCurve& curve, CurveBinding& b, float t);
  void ApplySprite(const AnimationCurve& curve, CurveBinding& b, float t);
  void FireEvents(double prev, double cur, bool inclusive);
  void Dispatch(const AnimationEvent& e, const AnimationClip& clip);
  int Parameter(std::string_view name, const char* op) const;
  std::string Describe() const;
  /// The bindings of the clip the current state plays, or null when they are not made yet.
  const void* CurrentCurves() const;

  // What a frame's evaluation reads comes first, so a crowd's animators cost few cache lines.
  // The controller the state below belongs to; `controller` may be reassigned at any time.
  std::shared_ptr<AnimatorController> active_;
  int state_ = -1;
  unsigned leftPass_ = 0;              // the number of the system's pass it left during, if it did
  double time_ = 0.0;                  // seconds of clip time since the state started
  bool fresh_ = true;                  // events at time_ have not fired yet
  unsigned epoch_ = 0;                 // bumped whenever the state changes from outside an evaluation
  std::vector<ClipBinding> bindings_;  // per clip, made on first use
  std::vector<float> values_;          // parameter values, as in the controller
  std::vector<bool> warned_;           // per clip: missing targets were reported
  friend class AnimationSystem;
  AnimationSystem* system_ = nullptr;
  int systemSlot_ = -1;  // index in the system's list while registered
};

}  // namespace Engine
