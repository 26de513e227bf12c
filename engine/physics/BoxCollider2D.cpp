/*
 * Holds a box's size and turns it, with the offset, into the local corners the physics shape is
 * built from.
 */
#include "engine/physics/BoxCollider2D.hpp"

#include <cmath>

#include "engine/content/Registry.hpp"

namespace Engine {

void BoxCollider2D::SetSize(Vector2 size) {
  size_ = size;
  ShapeChanged();
}

std::array<Vector2, 4> BoxCollider2D::LocalCorners() const {
  Vector2 h{std::fabs(size_.x) * 0.5f, std::fabs(size_.y) * 0.5f};
  Vector2 o = offset();
  // Corners run round the box; size (-2, 1) at offset (0, 0) starts at (-1, -0.5).
  return {Vector2{o.x - h.x, o.y - h.y}, Vector2{o.x + h.x, o.y - h.y}, Vector2{o.x + h.x, o.y + h.y},
          Vector2{o.x - h.x, o.y + h.y}};
}

ENGINE_REGISTER(BoxCollider2D) {
  type.Base("Collider2D");
  type.Property("size", &BoxCollider2D::size, &BoxCollider2D::SetSize);
}

}  // namespace Engine
