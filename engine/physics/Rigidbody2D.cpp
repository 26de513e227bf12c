/*
 * Keeps the settings of a 2D body and passes them on to its Box2D body while one exists. Each
 * setter checks its value, stores it in the component and then pushes it through ApplySettings or
 * UpdateMass, so the stored copy is there with or without a body. Velocities are read back from
 * the Box2D body, while forces and torques are only summed here for the physics system to pick up.
 * Enabling registers the component with that system, and disabling or destroying it unregisters
 * it.
 */
#include "engine/physics/Rigidbody2D.hpp"

#include <box2d/box2d.h>

#include <cmath>
#include <cstdio>

#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/platform/Log.hpp"

namespace Engine {

namespace {

std::string Num(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

// Dynamic leaves the switch instead of returning, so a value outside the enum ends up dynamic too.
b2BodyType ToB2(RigidbodyType2D t) {
  switch (t) {
    case RigidbodyType2D::Kinematic:
      return b2_kinematicBody;
    case RigidbodyType2D::Static:
      return b2_staticBody;
    case RigidbodyType2D::Dynamic:
      break;
  }
  return b2_dynamicBody;
}

}  // namespace

// The system's lists hold plain pointers, so a body that is still linked has to leave them before
// its memory goes.
Rigidbody2D::~Rigidbody2D() {
  if (link_.system) link_.system->Unregister(*this);
}

std::string Rigidbody2D::Where() const { return "Rigidbody2D on \"" + gameObject().Path() + "\""; }

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  // A cast can put any number into the enum, so the range is checked as an int: 3 is logged and
  // becomes Dynamic.
  int v = static_cast<int>(type);
  if (v < 0 || v > 2) {
    Log::Error(Where() + ": unknown bodyType " + std::to_string(v) +
               " (Dynamic, Kinematic or Static); using Dynamic");
    type = RigidbodyType2D::Dynamic;
  }
  bodyType_ = type;
  // The Box2D body must have its new type before the system hears of the change, because the
  // system counts bodies by what it reads off the Box2D body.
  ApplySettings();
  if (link_.system) link_.system->BodyTypeChanged(*this);
}

void Rigidbody2D::SetGravityScale(float scale) {
  if (!std::isfinite(scale)) {
    Log::Warning(Where() + ": gravityScale " + Num(scale) + " is not a number; keeping " +
                 Num(gravityScale_));
    return;
  }
  gravityScale_ = scale;
  ApplySettings();
}

void Rigidbody2D::SetMass(float mass) {
  if (!std::isfinite(mass)) {
    Log::Warning(Where() + ": mass " + Num(mass) + " is not a number; keeping " + Num(mass_));
    return;
  }
  // Zero and negative masses land here as well and become kMinMass.
  if (mass < kMinMass) {
    Log::Warning(Where() + ": mass " + Num(mass) + " is below " + Num(kMinMass) + "; using " + Num(kMinMass));
    mass = kMinMass;
  }
  mass_ = mass;
  UpdateMass();
}

void Rigidbody2D::SetLinearDrag(float drag) {
  // Comparisons with NaN are false, so the negated test catches NaN along with negatives; isfinite
  // then catches infinity. A bad drag becomes 0, whereas a bad gravity scale leaves the old value.
  if (!(drag >= 0.0f) || !std::isfinite(drag)) {
    Log::Warning(Where() + ": linearDrag " + Num(drag) + " must be 0 or more; using 0");
    drag = 0.0f;
  }
  linearDrag_ = drag;
  ApplySettings();
}

void Rigidbody2D::SetAngularDrag(float drag) {
  if (!(drag >= 0.0f) || !std::isfinite(drag)) {
    Log::Warning(Where() + ": angularDrag " + Num(drag) + " must be 0 or more; using 0");
    drag = 0.0f;
  }
  angularDrag_ = drag;
  ApplySettings();
}

Vector2 Rigidbody2D::velocity() const {
  // The simulation changes the body's velocity without touching velocity_, so the body is asked
  // whenever there is one.
  if (!link_.body) return velocity_;
  b2Vec2 v = link_.body->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vector2 v) {
  if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
    Log::Warning(Where() + ": velocity (" + Num(v.x) + ", " + Num(v.y) + ") is not a number; ignored");
    return;
  }
  velocity_ = v;
  if (link_.body) link_.body->SetLinearVelocity({v.x, v.y});
  // Has to follow the change to the body: a kinematic body going from rest to (1, 0) now counts as
  // moving in its world.
  if (link_.system) link_.system->Reclassify(*this);
}

float Rigidbody2D::angularVelocity() const {
  // Box2D works in radians, the component in degrees.
  return link_.body ? link_.body->GetAngularVelocity() * kRad2Deg : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  if (!std::isfinite(degreesPerSecond)) {
    Log::Warning(Where() + ": angularVelocity " + Num(degreesPerSecond) + " is not a number; ignored");
    return;
  }
  angularVelocity_ = degreesPerSecond;
  if (link_.body) link_.body->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
  if (link_.system) link_.system->Reclassify(*this);
}

void Rigidbody2D::AddForce(Vector2 force) {
  if (bodyType_ != RigidbodyType2D::Dynamic) return;
  if (!std::isfinite(force.x) || !std::isfinite(force.y)) {
    Log::Warning(Where() + ": AddForce(" + Num(force.x) + ", " + Num(force.y) + ") is not a number; ignored");
    return;
  }
  // Calls add up: (1, 0) and then (2, 0) leave (3, 0) pending. The flag tells the system that some
  // body has a force waiting.
  pendingForce_ += force;
  if (link_.system) link_.system->forcesPending_ = true;
}

void Rigidbody2D::AddTorque(float torque) {
  if (bodyType_ != RigidbodyType2D::Dynamic) return;
  if (!std::isfinite(torque)) {
    Log::Warning(Where() + ": AddTorque(" + Num(torque) + ") is not a number; ignored");
    return;
  }
  pendingTorque_ += torque;
  if (link_.system) link_.system->forcesPending_ = true;
}

void Rigidbody2D::ApplySettings() {
  b2Body* b = link_.body;
  if (!b) return;
  b2BodyType type = ToB2(bodyType_);
  if (b->GetType() != type) b->SetType(type);  // also resets the mass, redone below
  b->SetGravityScale(gravityScale_);
  b->SetLinearDamping(linearDrag_);
  b->SetAngularDamping(angularDrag_);
  UpdateMass();
  // Box2D does not wake a sleeping body for a new gravity scale, so one raised from 0 to 1 would
  // stay hanging.
  if (type == b2_dynamicBody) b->SetAwake(true);
}

void Rigidbody2D::UpdateMass() {
  b2Body* b = link_.body;
  if (!b || b->GetType() != b2_dynamicBody) return;
  // Every shape has density 1, so Box2D's mass is the total area; scaling mass and inertia
  // alike keeps the spread (and the centre) and makes the total `mass_`.
  b->ResetMassData();
  b2MassData md;
  b->GetMassData(&md);
  if (b->GetFixtureList() && md.mass > 0.0f) {
    // The inertia goes first because the factor needs the old mass. With area 4 and mass_ 2 the
    // factor is 0.5; setting md.mass first would make it 1. Box2D gives and takes this inertia
    // about the body's origin, so scaling is enough.
    md.I *= mass_ / md.mass;
    md.mass = mass_;
  } else {
    // No shape: the inertia of a unit square, so that torque still turns it.
    md.mass = mass_;
    md.center.SetZero();
    // A square of side 1 has inertia m * (1 + 1) / 12, so mass 3 gives 0.5.
    md.I = mass_ / 6.0f;
  }
  b->SetMassData(&md);
}

void Rigidbody2D::OnEnable() {
  // Without a physics system the link stays empty and the setters only store their values.
  if (PhysicsSystem* s = runtime().GetSystem<PhysicsSystem>()) s->Register(*this);
}

void Rigidbody2D::OnDisable() {
  if (link_.system) link_.system->Unregister(*this);
}

void Rigidbody2D::OnDestroy() {
  if (link_.system) link_.system->Unregister(*this);
}

ENGINE_REGISTER(Rigidbody2D) {
  // These numbers must match the values of RigidbodyType2D.
  RegisterEnum<RigidbodyType2D>("RigidbodyType2D", {{"Dynamic", 0}, {"Kinematic", 1}, {"Static", 2}});
  type.Property("bodyType", &Rigidbody2D::bodyType, &Rigidbody2D::SetBodyType);
  type.Property("gravityScale", &Rigidbody2D::gravityScale, &Rigidbody2D::SetGravityScale);
  type.Property("mass", &Rigidbody2D::mass, &Rigidbody2D::SetMass);
  type.Property("linearDrag", &Rigidbody2D::linearDrag, &Rigidbody2D::SetLinearDrag);
  type.Property("angularDrag", &Rigidbody2D::angularDrag, &Rigidbody2D::SetAngularDrag);
  type.Method("AddTorque", &Rigidbody2D::AddTorque);
}

}  // namespace Engine
