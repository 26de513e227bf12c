#pragma once
// Queries of the 2D physics worlds of the loaded scenes (the active one and the persistent one).
// Each query first brings the worlds up to date with transforms moved since the last step, so
// an object moved in this frame's Update is found where it is now. Triggers are found like any
// collider; disabled colliders and inactive objects never are.
#include <limits>

#include "engine/core/Math.hpp"

namespace Engine {

class Runtime;
class Collider2D;

struct RaycastHit2D {
  Collider2D* collider = nullptr;
  /// Where the ray meets the collider (the origin when it starts inside).
  Vector2 point;
  /// Surface normal at `point`; zero when the ray starts inside.
  Vector2 normal;
  float distance = 0.0f;
  explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
 public:
  Physics2D() = delete;

  /// Rays longer than this are cut to it.
  static constexpr float kMaxRayLength = 100000.0f;

  /// The collider that contains `worldPoint` and is drawn on top: larger draw key (sorting
  /// layer, order in layer, scene, tree order of the renderer) first, colliders whose object
  /// draws nothing below every drawn one, ties to the later collider in tree order. Null when
  /// none contains it or the runtime has no PhysicsSystem.
  static Collider2D* OverlapPoint(Runtime& runtime, Vector2 worldPoint);
  /// With direction (0, 0): the collider containing `origin`, as OverlapPoint. Otherwise the
  /// first collider along the ray within `distance`; a collider containing the origin is hit
  /// at distance 0.
  static RaycastHit2D Raycast(Runtime& runtime, Vector2 origin, Vector2 direction,
                              float distance = std::numeric_limits<float>::infinity());
};

}  // namespace Engine
