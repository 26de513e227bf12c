#pragma once
// A 2D rigid body. Dynamic bodies are moved by the simulation, which writes their world
// position and z rotation back into the transform after every step; kinematic and static
// bodies follow their transform. The colliders on this object and on children without a
// rigid body of their own are its shapes. A disabled Rigidbody2D counts as absent: its
// colliders then stand alone as static shapes.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

class b2Body;

namespace Engine {

class PhysicsSystem;
class Collider2D;

enum class RigidbodyType2D { Dynamic = 0, Kinematic = 1, Static = 2 };

class Rigidbody2D : public Component {
 public:
  static constexpr float kMinMass = 0.0001f;

  RigidbodyType2D bodyType() const { return bodyType_; }
  /// Takes effect at once: a kinematic body made dynamic responds to the next force.
  void SetBodyType(RigidbodyType2D type);
  bool isKinematic() const { return bodyType_ == RigidbodyType2D::Kinematic; }
  /// True makes it kinematic, false dynamic.
  void SetIsKinematic(bool on) { SetBodyType(on ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic); }

  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale);
  /// Total mass, spread over the shapes by area. At least kMinMass.
  float mass() const { return mass_; }
  void SetMass(float mass);
  /// Linear and angular damping, 0 or more.
  float linearDrag() const { return linearDrag_; }
  void SetLinearDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);

  /// World units per second.
  Vector2 velocity() const;
  void SetVelocity(Vector2 v);
  /// Degrees per second, counter-clockwise positive.
  float angularVelocity() const;
  void SetAngularVelocity(float degreesPerSecond);

  /// A force at the centre of mass, applied over the next physics step (forces do not carry
  /// over to later steps). Ignored unless the body is dynamic when it is called.
  void AddForce(Vector2 force);
  /// A torque (counter-clockwise positive) applied over the next physics step, as AddForce.
  void AddTorque(float torque);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  ~Rigidbody2D() override;

 private:
  friend class PhysicsSystem;
  /// Pushes the settings into the Box2D body, if there is one.
  void ApplySettings();
  /// Spreads `mass` over the shapes; called when the shapes or the type change.
  void UpdateMass();
  std::string Where() const;

  // What every sync reads of a body comes first, in one cache line.
  struct Link {
    PhysicsSystem* system = nullptr;
    int slot = -1;  // index in the system's body list; -1 when not registered
    bool dirty = false;
    // How the body is counted in its world (worldKey): by what it does, read off the Box2D body.
    enum class Motion : unsigned char { None, Dynamic, Moving } motion = Motion::None;
    bool deferred = false;   // during a sync: its pose is taken with its collider's
    bool poseStale = false;  // the world body is not at lastPosition/lastAngle yet
    b2Body* body = nullptr;
    int worldKey = -1;
    std::vector<Collider2D*> colliders;  // attached shapes
    unsigned long long seenVersion = 0;
    Vector2 lastPosition{};  // the pose last written into the transform
    float lastAngle = 0.0f;
    bool warned = false;
    int dirtySlot = -1;  // index in the system's dirty list while dirty
  };
  Link link_;
  RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
  float gravityScale_ = 1.0f;
  float mass_ = 1.0f;
  float linearDrag_ = 0.0f;
  float angularDrag_ = 0.05f;
  // Used until the body exists.
  Vector2 velocity_{};
  float angularVelocity_ = 0.0f;
  // Accumulated for the next step.
  Vector2 pendingForce_{};
  float pendingTorque_ = 0.0f;
};

}  // namespace Engine
