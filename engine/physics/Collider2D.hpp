#pragma once
// Base of the 2D colliders. A collider's shape is fixed to the body of the nearest enabled
// Rigidbody2D on its object or above it; without one it gets a static body of its own that
// follows the object's transform. Disabled colliders, and colliders on inactive objects, take
// no part in the simulation and are never found by queries.
#include <array>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

class b2Body;
class b2Fixture;

namespace Engine {

class PhysicsSystem;
class Rigidbody2D;

class Collider2D : public Component {
 public:
  /// Centre of the shape in the object's local space (before its scale).
  Vector2 offset() const { return offset_; }
  void SetOffset(Vector2 offset);
  /// Triggers take part in queries like any collider but push nothing away.
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool on);

  /// The rigid body the shape is fixed to: the nearest enabled Rigidbody2D on this object or
  /// above. Null when it stands alone or is not simulated (disabled, inactive, no PhysicsSystem).
  Rigidbody2D* attachedRigidbody() const;
  /// True while the shape is in a physics world (found by queries).
  bool inWorld() const { return link_.fixture != nullptr; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  ~Collider2D() override;

 protected:
  /// The shape's four corners in the object's local space, offset included.
  virtual std::array<Vector2, 4> LocalCorners() const = 0;
  /// Call after a change of the shape's size: the world is updated before the next step or query.
  void ShapeChanged();

 private:
  friend class PhysicsSystem;
  // Owned by the PhysicsSystem, which is the only one that touches Box2D for colliders.
  struct Link {
    PhysicsSystem* system = nullptr;
    int slot = -1;                     // index in the system's collider list; -1 when not registered
    bool dirty = false;                // needs attaching or a new shape
    Rigidbody2D* rigidbody = nullptr;  // the body owner, or null with a body of its own
    b2Body* ownBody = nullptr;
    b2Fixture* fixture = nullptr;
    int worldKey = -1;  // order of the scene whose world holds the shape
    unsigned long long seenVersion = 0;
    std::array<Vector2, 4> bodyCorners{};  // the corners the fixture was built from, body frame
    bool warned = false;                   // a bad shape is reported once
    int dirtySlot = -1;                    // index in the system's dirty list while dirty
    // A shape on a body that is not dynamic is found through the system's query tree, not the
    // world: moving it there costs no pair search.
    int proxy = -1;  // in the query tree of world `proxyKey`; -1 when none
    int proxyKey = -1;
    std::array<Vector2, 4> worldCorners{};  // as in that tree, running round the box
    Vector2 fatLower{}, fatUpper{};         // the roomy box it has there, kept so a move need not read it
  };
  Link link_;
  Vector2 offset_{};
  bool isTrigger_ = false;
};

}  // namespace Engine
