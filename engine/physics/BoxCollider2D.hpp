#pragma once
// A box collider: `size` by `offset` in the object's local space, scaled and rotated with the
// object. Boxes thinner than PhysicsSystem::kMinShapeExtent (after scaling) are left out of the
// world with a warning.
#include "engine/physics/Collider2D.hpp"

namespace Engine {

class BoxCollider2D : public Collider2D {
 public:
  /// Width and height in the object's local space; negative values count as their size.
  Vector2 size() const { return size_; }
  void SetSize(Vector2 size);

 protected:
  std::array<Vector2, 4> LocalCorners() const override;

 private:
  Vector2 size_{1, 1};
};

}  // namespace Engine
