/*
 * Drives a creature from polyline point to polyline point. Start resolves the components and
 * subscribes NextPoint to the arrival event; Update then calls Step while the creature is running
 * and has not arrived. Step moves and turns it, and on arrival fires the event, so NextPoint picks
 * the following index and MoveTo aims at that point. isRunning and reachedTarget together decide
 * whether a frame moves the creature.
 */
#include "game/paths/PathObjectMove.hpp"

#include <cmath>

#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Transform.hpp"
#include "game/paths/Path.hpp"
#include "game/paths/PathObject.hpp"

namespace Swatfall::Game {

void PathObjectMove::Start() {
  if (!path) path = Engine::Ref<Path>(GetComponent<Path>());
  if (!pathObject) pathObject = Engine::Ref<PathObject>(GetComponent<PathObject>());
  minReachOffset = std::fabs(minReachOffset);
  reachedTarget = false;
  onReachNewPointEvent.AddListener([this] { NextPoint(); });
  // Placement uses the authored way points, while the walk itself follows the polyline from
  // GetBezierPoints.
  if (!moveToFirstPoint && path && !path->points.empty() && path->points[0])
    transform().SetPosition(path->points[0]->position());
  if (moveOnStart) MoveTo(0);
}

void PathObjectMove::Update() {
  if (isRunning && !reachedTarget) Step(time().deltaTime());
}

void PathObjectMove::Step(float dt) {
  Engine::Transform& t = transform();
  const Engine::Vector3 from = t.position();
  const Engine::Vector2 p = Engine::Vector2::MoveTowards({from.x, from.y}, target, speed * dt);
  t.SetPosition({p.x, p.y, 0.0f});

  // Zero rotation faces up (+y): walking up is heading 0, walking right 270.
  const float heading = std::atan2(p.y - target.y, p.x - target.x) * 57.29578f + 90.0f;
  Engine::Vector3 euler = t.eulerAngles();
  float d = heading - euler.z;
  // Wraps the turn into 0 to 360 before the short way is chosen: from 350 to heading 10, d goes
  // from -340 to 20, so the creature turns 20 degrees on.
  d = d - 360.0f * std::floor(d / 360.0f);
  if (d > 180.0f) d -= 360.0f;  // the short way round
  // The clamp keeps a long frame from turning past the heading.
  euler.z = euler.z + d * Engine::Mathf::Clamp01(lookSpeed * dt);
  t.SetEulerAngles(euler);

  // The flag must be set before the event, because MoveTo, reached through the listener, clears it
  // again; set afterwards, it would freeze the creature at this point.
  if (NearByTarget(p)) {
    reachedTarget = true;
    onReachNewPointEvent.Invoke();
  }
}

bool PathObjectMove::NearByTarget(Engine::Vector2 position) const {
  return Engine::Vector2::Distance(target, position) <= TotalOffset();
}

void PathObjectMove::MoveTo(int index) {
  // An index off the polyline leaves reachedTarget set after an arrival, which is how a creature
  // that does not loop comes to rest.
  if (!path || index < 0 || index >= path->GetBezierPointsCount()) return;
  isRunning = false;
  reachedTarget = false;
  const Engine::Vector3 point = path->GetBezierPoints()[static_cast<size_t>(index)];
  target = {point.x, point.y};
  isRunning = true;
}

void PathObjectMove::NextPoint() {
  if (!path) return;
  current = reverse ? current - 1 : current + 1;
  const int count = path->GetBezierPointsCount();
  // Tested before the loop rule, so removal at the end wins over looping.
  if (path->destoryObjectsOnReachEnd && current == count) {
    if (pathObject)
      pathObject->DestroyInstance();
    else
      runtime().Destroy(&gameObject());
    return;
  }
  if (loop) {
    if (!reverse && current == count)
      current = 0;
    else if (reverse && current == -1)
      current = count - 1;
  }
  MoveTo(current);
}

void PathObjectMove::Reverse() {
  reverse = !reverse;
  NextPoint();
}

ENGINE_REGISTER(PathObjectMove) {
  type.Field("moveOnStart", &PathObjectMove::moveOnStart);
  type.Field("moveToFirstPoint", &PathObjectMove::moveToFirstPoint);
  type.Field("path", &PathObjectMove::path);
  type.Field("target", &PathObjectMove::target);
  type.Field("speed", &PathObjectMove::speed);
  type.Field("lookSpeed", &PathObjectMove::lookSpeed);
  type.Field("reachedTarget", &PathObjectMove::reachedTarget);
  type.Field("minReachOffset", &PathObjectMove::minReachOffset);
  type.Field("followOffset", &PathObjectMove::followOffset);
  type.Field("loop", &PathObjectMove::loop);
  type.Method("MoveToStart", &PathObjectMove::MoveToStart);
  type.Method("Move", &PathObjectMove::Move);
  type.Method("Stop", &PathObjectMove::Stop);
  type.Method("Reverse", &PathObjectMove::Reverse);
}

}  // namespace Swatfall::Game
