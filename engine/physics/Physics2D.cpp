/*
 * Forwards point and ray queries to the runtime's PhysicsSystem, and answers with null or an empty
 * hit when the runtime has none.
 */
#include "engine/physics/Physics2D.hpp"

#include "engine/core/Runtime.hpp"
#include "engine/physics/PhysicsSystem.hpp"

namespace Engine {

Collider2D* Physics2D::OverlapPoint(Runtime& runtime, Vector2 worldPoint) {
  PhysicsSystem* s = runtime.GetSystem<PhysicsSystem>();
  return s ? s->OverlapPoint(worldPoint) : nullptr;
}

RaycastHit2D Physics2D::Raycast(Runtime& runtime, Vector2 origin, Vector2 direction, float distance) {
  PhysicsSystem* s = runtime.GetSystem<PhysicsSystem>();
  return s ? s->Raycast(origin, direction, distance) : RaycastHit2D{};
}

}  // namespace Engine
