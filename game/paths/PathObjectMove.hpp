#pragma once
// Walks one creature along its path's polyline, point by point: a bounded step straight
// towards the current point each frame, a smooth turn towards the heading, and at the end of
// the polyline destruction, a loop back to the start, or a stop.
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/time/EventList.hpp"

namespace Swatfall::Game {

class Path;
class PathObject;

class PathObjectMove : public Engine::Component {
 public:
  bool moveOnStart = false;
  /// False: placed on the path's first way point on the first frame; true: left where it is.
  bool moveToFirstPoint = false;
  Engine::Ref<Path> path;
  /// The point being approached, world x and y.
  Engine::Vector2 target{};
  float speed = 1.0f;      // world units per second
  float lookSpeed = 5.0f;  // fraction of the remaining turn made per second
  bool reachedTarget = false;
  float minReachOffset = 0.1f;  // world units; made non-negative on the first frame
  Engine::Vector2 followOffset{};
  bool loop = true;

  void Start() override;
  void Update() override;

  void MoveToStart() { MoveTo(0); }
  void Move() { isRunning = true; }
  void Stop() { isRunning = false; }
  void Reverse();
  bool IsReversed() const { return reverse; }
  bool IsRunning() const { return isRunning; }
  /// Index of the polyline point being approached.
  int CurrentIndex() const { return current; }

  /// One movement step of `dt` seconds (the frame tick without the running checks).
  void Step(float dt);

 private:
  void MoveTo(int index);
  void NextPoint();
  bool NearByTarget(Engine::Vector2 position) const;
  float TotalOffset() const { return minReachOffset + followOffset.Length(); }

  bool isRunning = false;
  Engine::EventList onReachNewPointEvent;
  int current = 0;
  Engine::Ref<PathObject> pathObject;
  bool reverse = false;
};

}  // namespace Swatfall::Game
