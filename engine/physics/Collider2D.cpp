/*
 * Passes a collider's life cycle and changes on to the PhysicsSystem, which fills in the link and
 * builds the shape. Enabling registers it; disabling, destroying and the destructor all unregister
 * it, and repeats do nothing because the slot is already -1. Changes of shape only mark it dirty
 * for a later rebuild.
 */
#include "engine/physics/Collider2D.hpp"

#include <box2d/box2d.h>

#include "engine/content/Registry.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/physics/PhysicsSystem.hpp"

namespace Engine {

Collider2D::~Collider2D() {
  if (link_.system) link_.system->Unregister(*this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  return link_.slot >= 0 ? PhysicsSystem::NearestRigidbody(*this) : nullptr;
}

void Collider2D::SetOffset(Vector2 offset) {
  offset_ = offset;
  ShapeChanged();
}

void Collider2D::SetIsTrigger(bool on) {
  isTrigger_ = on;
  // A live fixture is switched in place; without one, the flag is read when the fixture is built.
  if (link_.fixture) link_.fixture->SetSensor(on);
}

void Collider2D::ShapeChanged() {
  if (link_.system) link_.system->MarkDirty(*this);
}

void Collider2D::OnEnable() {
  if (PhysicsSystem* s = runtime().GetSystem<PhysicsSystem>()) s->Register(*this);
}

void Collider2D::OnDisable() {
  if (link_.system) link_.system->Unregister(*this);
}

void Collider2D::OnDestroy() {
  if (link_.system) link_.system->Unregister(*this);
}

ENGINE_REGISTER(Collider2D) {
  type.Property("offset", &Collider2D::offset, &Collider2D::SetOffset);
  type.Property("isTrigger", &Collider2D::isTrigger, &Collider2D::SetIsTrigger);
}

}  // namespace Engine
