#pragma once
// An animation state machine, shared by every Animator that plays it. Loaded from
// content/animations/NAME.json, referred to from content as {"controller": "NAME"}.
//
// {
//   "parameters": {"On": "trigger", "Running": "bool", "Speed": {"type": "float", "default": 1},
//                  "Count": "int"},
//   "defaultState": "Idle",                 // may be left out when there is one state
//   "states": {
//     "Idle":  {"clip": null},              // plays nothing: the pose stays as it is
//     "Open":  {"clip": "open"},            // a clip of "clips" by name...
//     "Close": {"clip": {CLIP}, "speed": 1, "loop": false, "speedParameter": "Speed"}  // ...or inline
//   },
//   "transitions": [
//     {"from": "Any", "to": "Open", "conditions": [{"param": "On"}]},
//     {"from": "Open", "to": "Idle", "conditions": [{"param": "Running", "equals": false}]},
//     {"from": "Intro", "to": "Loop", "exitTime": 1.0}
//   ],
//   "clips": {"open": {CLIP}}
// }
//
// CLIP: {"length": seconds (> 0), "loop": false,
//        "curves": [{"path": "" (this object) or "Child/Path",
//                    "property": "position" | "scale" | "rotation" | "color" | "alpha" | "sprite"
//                              | "active" | "fill" | "Component.field",
//                    "keys": [[time, value], ...], "ease": "linear"}],
//        "events": [{"time": t, "method": "SetActiveFalse", "arg": optional bool, number or string}]}
//
// Key values: position [x, y] or [x, y, z] (the anchored position on a RectTransform); scale a
// number (uniform) or [x, y(, z)]; rotation a z angle in degrees or [x, y, z]; color "#rrggbb",
// "#rrggbbaa" or [r, g, b(, a)]; alpha, fill and float fields a number; active and bool fields
// true/false; sprite a sprite name. "color", "alpha", "sprite" and "fill" drive the "color",
// "sprite" and "fillAmount" fields of the first component of the target that has one (a
// SpriteRenderer, an Image, a Text); "Component.field" drives any registered float, bool or Color
// field of the first component of that type. Before the first key the first value holds, after
// the last key the last. Eases: linear, step, easeIn, easeOut, easeInOut (quadratic) and back
// (overshoots, then settles); sprite and bool curves always step.
//
// Parameters: "trigger", "bool", "float" or "int". A trigger is a bool that the transition using
// it clears; SetTrigger on a bool sets it true and SetBool on a trigger sets or clears it.
// Conditions: {"param": P} (a trigger or bool that is set), {"param": P, "equals": true|false}
// (bool), {"param": P, "greater": x} or {"less": x} (float, int), {"equals": n} or
// {"notEquals": n} (int). A transition needs a condition or an exit time.
//
// "exitTime" (a fraction of the clip; 1 = its end) holds once playback has reached it; on a
// looping state, each time playback crosses it. Transitions switch at once ("duration" may only
// be 0). Transitions from "Any" are checked first and skip the current state unless
// "canTransitionToSelf" is true; then the current state's, in the order written. A state's
// "loop" overrides its clip's, "speed" multiplies the animator's speed, and "speedParameter"
// names a float parameter that multiplies it too.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.hpp"
#include "engine/content/ContentError.hpp"

namespace Engine {

class AssetDatabase;

enum class AnimatorParameterType { Trigger, Bool, Float, Int };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  /// Bools and triggers 0 or 1; ints whole.
  float defaultValue = 0.0f;
};

struct AnimatorCondition {
  enum class Mode { IsTrue, IsFalse, Greater, Less, Equals, NotEquals };
  int parameter = 0;
  Mode mode = Mode::IsTrue;
  float threshold = 0.0f;
};

struct AnimatorState {
  std::string name;
  int clip = -1;  // index into clips(); -1 plays nothing
  float speed = 1.0f;
  bool loop = false;
  int speedParameter = -1;  // float parameter multiplying the speed; -1 for none
};

struct AnimatorTransition {
  static constexpr int kAnyState = -1;
  int from = kAnyState;
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  std::optional<float> exitTime;  // normalised: 1 = the end of the clip
  bool canTransitionToSelf = false;
};

class AnimatorController {
  struct Private {};

 public:
  /// Builds a controller from parsed JSON. `file` names the source in every error, with the
  /// JSON pointer of the fault. With `assets`, sprite names are checked. Null when anything
  /// failed; every fault found is appended to `errors`.
  static std::shared_ptr<AnimatorController> FromJson(const json& j, std::string name,
                                                      const std::string& file, ContentErrors& errors,
                                                      const AssetDatabase* assets = nullptr);
  /// content/animations/NAME.json, parsed and checked; every fault is appended to `errors`.
  static std::shared_ptr<AnimatorController> LoadFile(const AssetDatabase& assets, const std::string& name,
                                                      ContentErrors& errors);

  explicit AnimatorController(Private) {}
  AnimatorController(const AnimatorController&) = delete;
  AnimatorController& operator=(const AnimatorController&) = delete;

  const std::string& name() const { return name_; }
  const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
  const std::vector<AnimatorState>& states() const { return states_; }
  const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
  const std::vector<AnimationClip>& clips() const { return clips_; }
  /// Loads the sprites of every sprite curve (AnimationCurve::spriteAssets).
  void LoadSprites(AssetDatabase& assets);
  int defaultState() const { return defaultState_; }

  /// -1 when there is none.
  int FindParameter(std::string_view name) const;
  int FindState(std::string_view name) const;
  /// Indices of the transitions that may leave `state`: from Any first, then its own.
  const std::vector<int>& TransitionsFrom(int state) const { return transitionsFrom_[state]; }

 private:
  friend class ControllerReader;
  std::string name_;
  std::vector<AnimatorParameter> parameters_;
  std::vector<AnimatorState> states_;
  std::vector<AnimatorTransition> transitions_;
  std::vector<AnimationClip> clips_;
  std::vector<std::vector<int>> transitionsFrom_;
  int defaultState_ = 0;
};

template <class T>
struct AssetTraits;

template <>
struct AssetTraits<AnimatorController> {
  static constexpr const char* kKey = "controller";
  /// Loaded once per name and shared. The error names the file and the JSON pointer at fault.
  static std::shared_ptr<AnimatorController> Load(AssetDatabase& assets, const std::string& name,
                                                  std::string* error);
  static std::string NameOf(const AnimatorController& c) { return c.name(); }
};

}  // namespace Engine
