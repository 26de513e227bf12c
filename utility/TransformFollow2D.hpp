#pragma once
// Makes its object chase a target in the x-y plane, axis by axis, with one of three easing
// rules; can mirror the object to face the target and reports when it has come close enough.
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/time/EventList.hpp"

namespace Swatfall::Utility {

class TransformFollow2D : public Engine::Component {
 public:
  enum class FollowMethod : int { LERP = 0, SMOOTH_STEP = 1, MOVE_TOWARDS = 2 };

  bool isRunning = true;
  Engine::Ref<Engine::Transform> target;
  /// Rate of the easing rule per second, times the smoothed frame time.
  float speed = 1.0f;
  FollowMethod followMethod = FollowMethod::LERP;
  /// Goal offset from the target; its x is mirrored with the object's facing.
  Engine::Vector2 followOffset{};
  bool followX = true;
  bool followY = true;
  /// Mirror the object horizontally (sign of its x scale) so that it faces the target.
  bool applyFollowSign = false;
  /// Keep following, and keep raising the event, once the target is reached.
  bool continuousFollow = false;
  bool reachedTarget = false;
  Engine::EventList onReachTargeEvent;

  void Start() override;
  void Update() override;

  void Move() { isRunning = true; }
  void Reset();
  /// Logs "<name> reached target at <game time>"; offered as a listener for the event.
  void OnReachTarget();

  /// One easing step of one axis with t = speed x dt.
  static float Ease(FollowMethod method, float currentValue, float targetValue, float t);

 private:
  float GetValue(float currentValue, float targetValue) const;
  bool NearByTarget() const;
  float TotalOffset() const { return minReachOffset + followOffset.Length(); }

  float minReachOffset = 0.1f;
};

}  // namespace Swatfall::Utility
