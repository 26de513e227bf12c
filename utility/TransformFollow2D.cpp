/*
 * Moves the object one easing step per frame toward the target plus an offset, then tests whether
 * it is near enough. Update computes both axes through GetValue and Ease, optionally flips the x
 * scale, and raises the event when NearByTarget agrees. `reachedTarget` then stops further work
 * unless `continuousFollow` is set.
 */
#include "utility/TransformFollow2D.hpp"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/NumberText.hpp"

namespace Swatfall::Utility {

namespace {

float Sign(float v) { return v < 0.0f ? -1.0f : 1.0f; }

// The shortest text that reads back as the same 32-bit float ("2.5", "0.1").
std::string FloatText(float v) { return Engine::ShortestText(v); }

}  // namespace

void TransformFollow2D::Start() {
  // A negative distance would shrink the reach radius in TotalOffset, so only its size is kept.
  minReachOffset = std::fabs(minReachOffset);
  reachedTarget = false;
}

void TransformFollow2D::Update() {
  // Without `continuousFollow` the event is raised once, as the next frame stops here; with it,
  // the event is raised on every frame spent in range.
  if (!isRunning || !target || (reachedTarget && !continuousFollow)) return;
  Engine::Transform& t = transform();
  const Engine::Vector3 p = t.position();
  const Engine::Vector3 goal = target->position();
  // An offset x of 2 puts the goal 2 to the right of the target while the x scale is zero or
  // positive, and 2 to the left while it is negative.
  const float facing = Sign(t.localScale().x);
  const float goalX = goal.x + facing * followOffset.x;
  const float x = followX ? GetValue(p.x, goalX) : p.x;
  const float y = followY ? GetValue(p.y, goal.y + followOffset.y) : p.y;
  t.SetPosition({x, y, p.z});
  if (applyFollowSign) {
    Engine::Vector3 s = t.localScale();
    s.x = x < goalX ? std::fabs(s.x) : -std::fabs(s.x);
    t.SetLocalScale(s);
  }
  if (NearByTarget()) {
    reachedTarget = true;
    onReachTargeEvent.Invoke();
  }
}

// From 2 toward 10 with t = 0.25, LERP gives 4, SMOOTH_STEP weights by 0.15625 and gives 3.25, and
// MOVE_TOWARDS gives 2.25.
float TransformFollow2D::Ease(FollowMethod method, float currentValue, float targetValue, float t) {
  switch (method) {
    case FollowMethod::LERP:
      return currentValue + (targetValue - currentValue) * Engine::Mathf::Clamp01(t);
    case FollowMethod::SMOOTH_STEP: {
      float s = Engine::Mathf::Clamp01(t);
      s = 3.0f * s * s - 2.0f * s * s * s;
      return targetValue * s + currentValue * (1.0f - s);
    }
    case FollowMethod::MOVE_TOWARDS:
      // Here t is a distance, not a fraction, so it is not clamped; a remaining gap no larger than
      // t lands exactly on the target instead of overshooting.
      if (std::fabs(targetValue - currentValue) <= t) return targetValue;
      return currentValue + Sign(targetValue - currentValue) * t;
  }
  return 0.0f;
}

float TransformFollow2D::GetValue(float currentValue, float targetValue) const {
  return Ease(followMethod, currentValue, targetValue, speed * time().smoothDeltaTime());
}

bool TransformFollow2D::NearByTarget() const {
  const Engine::Vector3 p = transform().position();
  const Engine::Vector3 goal = target->position();
  Engine::Vector2 q{p.x, p.y};
  // The axis that is not followed does not count.
  if (followX && !followY) q.y = goal.y;
  if (followY && !followX) q.x = goal.x;
  // Measured to the target itself, not the offset goal, which is why TotalOffset adds the offset's
  // length: with offset (3, 4) and the default 0.1 the radius is 5.1, and an object resting at the
  // offset goal is 5 away.
  return Engine::Vector2::Distance({goal.x, goal.y}, q) <= TotalOffset();
}

void TransformFollow2D::Reset() {
  // Following again takes both a new target and Move, since each is cleared here.
  target.reset();
  isRunning = false;
  reachedTarget = false;
}

void TransformFollow2D::OnReachTarget() {
  Engine::Log::Info(gameObject().name() + " reached target at " + FloatText(time().time()));
}

ENGINE_REGISTER(TransformFollow2D) {
  Engine::RegisterEnum<TransformFollow2D::FollowMethod>(
      "TransformFollow2D.FollowMethod", {{"LERP", 0}, {"SMOOTH_STEP", 1}, {"MOVE_TOWARDS", 2}});
  type.Field("isRunning", &TransformFollow2D::isRunning);
  type.Field("target", &TransformFollow2D::target);
  type.Field("speed", &TransformFollow2D::speed);
  type.Field("followMethod", &TransformFollow2D::followMethod);
  type.Field("followOffset", &TransformFollow2D::followOffset);
  type.Field("followX", &TransformFollow2D::followX);
  type.Field("followY", &TransformFollow2D::followY);
  type.Field("applyFollowSign", &TransformFollow2D::applyFollowSign);
  type.Field("continuousFollow", &TransformFollow2D::continuousFollow);
  type.Field("reachedTarget", &TransformFollow2D::reachedTarget);
  type.Field("onReachTargeEvent", &TransformFollow2D::onReachTargeEvent);
  type.Method("Move", &TransformFollow2D::Move);
  type.Method("Reset", &TransformFollow2D::Reset);
  type.Method("OnReachTarget", &TransformFollow2D::OnReachTarget);
}

}  // namespace Swatfall::Utility
