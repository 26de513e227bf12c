#pragma once
// The 2D physics of the runtime: one Box2D world per loaded scene (the active one and the
// persistent one), made when the first body of that scene needs it and dropped when the scene
// unloads. Each physics step first pushes moved transforms into the world (kinematic and static
// bodies follow their objects; a dynamic body whose transform was set is moved there), then
// steps, then writes the dynamic bodies' world position and z rotation back into their
// transforms. Added to the Runtime by the app (and by tests that need physics); without it,
// colliders and rigid bodies do nothing.
//
// Shapes on bodies that are not dynamic (the creatures: kinematic, moved every frame) are also
// kept in a query tree of their world's own, which answers point queries and ray casts for
// them. Moving a body in a Box2D world makes the world search pairs for it, and a crowd of
// overlapping bodies pays about N^1.5 for pairs that never collide; the tree has no pair
// search. Such bodies are moved in the world itself only while it holds a dynamic body (or
// when they move by their own velocity), so that dynamic bodies still collide with them.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/physics/Physics2D.hpp"

class b2World;
class b2Body;
class b2DynamicTree;

namespace Engine {

class Collider2D;
class Rigidbody2D;
class GameObject;
struct PhysicsPose;

class PhysicsSystem final : public System {
 public:
  static constexpr int kVelocityIterations = 8;
  static constexpr int kPositionIterations = 3;
  /// Shapes narrower than this (world units, after scaling) are left out with a warning.
  static constexpr float kMinShapeExtent = 0.005f;

  explicit PhysicsSystem(Runtime& runtime);
  ~PhysicsSystem() override;
  PhysicsSystem(const PhysicsSystem&) = delete;
  PhysicsSystem& operator=(const PhysicsSystem&) = delete;

  /// World units per second squared; (0, -9.81) unless set. Applies to every world.
  Vector2 gravity() const { return gravity_; }
  void SetGravity(Vector2 g);

  void OnPhysicsStep(float dt) override;
  void OnSceneUnloading(Scene& scene) override;

  /// Brings the worlds up to date with moved transforms and changed components now. Queries
  /// and steps do this themselves.
  void SyncTransforms();
  /// See Physics2D::OverlapPoint.
  Collider2D* OverlapPoint(Vector2 worldPoint);
  /// See Physics2D::Raycast.
  RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance);

  /// Whether the shape is found through the query tree, and its corners there (world units).
  static bool InQueryTree(const Collider2D& c);
  static const std::array<Vector2, 4>& QueryCorners(const Collider2D& c);

  /// The world of a scene; null until something in it needs one.
  b2World* WorldOf(const Scene& scene) const;
  size_t worldCount() const { return worlds_.size(); }

 private:
  friend class Collider2D;
  friend class Rigidbody2D;
  struct WorldSlot {
    int sceneOrder;
    std::unique_ptr<b2World> world;
    std::unique_ptr<b2DynamicTree> tree;  // shapes of bodies that are not dynamic
    // Kept up to date as bodies come, go, change type or get a velocity, so that nothing walks
    // every body to learn them; a world with neither moves nothing when stepped.
    int dynamicNow = 0;       // dynamic bodies
    int movingNow = 0;        // kinematic bodies with a velocity
    int dynamicBodies = 0;    // dynamicNow as a sync began: what that sync goes by
    bool stalePoses = false;  // bodies not dynamic were left where they were
    bool Quiet() const { return dynamicNow == 0 && movingNow == 0; }
  };

  // Called by the components (OnEnable, OnDisable, setters).
  void Register(Collider2D& c);
  void Unregister(Collider2D& c);
  void MarkDirty(Collider2D& c);
  void Register(Rigidbody2D& rb);
  void Unregister(Rigidbody2D& rb);
  void MarkDirty(Rigidbody2D& rb);
  void BodyTypeChanged(Rigidbody2D& rb);

  // Keeping the worlds in step with the scene.
  void ProcessDirty();
  void SyncAll(bool checkScenes);
  void SyncBody(Rigidbody2D& rb, bool checkScenes);
  /// Brings the world up to date with the body's transform, if it moved.
  void SyncPose(Rigidbody2D& rb);
  /// Whether nothing has changed since the last sync that a sync would have to see.
  bool InSync();
  void SyncCollider(Collider2D& c, bool checkScenes);
  void BuildBody(Rigidbody2D& rb);
  void DestroyBody(Rigidbody2D& rb);
  void AttachCollider(Collider2D& c);
  void ReleaseShape(Collider2D& c);
  void RebuildShape(Collider2D& c);
  void RebuildFixture(Collider2D& c);
  b2Body* CreateOwnBody(Collider2D& c, const PhysicsPose& pose);
  bool PoseFor(Component& c, const Transform& t, PhysicsPose& pose, bool& warned);
  static Rigidbody2D* NearestRigidbody(const Collider2D& c);
  void UpdateProxy(Collider2D& c);
  void RemoveProxy(Collider2D& c);
  void UpdateProxies(Rigidbody2D& rb);
  WorldSlot* FindSlot(int sceneOrder);
  /// False (the world's poses then stale) for a body that nothing in its world can collide with.
  /// `movesItself`: dynamic, or kinematic with a velocity.
  bool ShouldMoveInWorld(int worldKey, bool movesItself);
  void CountDynamicBodies();
  /// Files the body under its world's counts again after its type or velocity changed.
  void Reclassify(Rigidbody2D& rb);
  void CheckCounts() const;
  bool AllQuiet() const;
  void PushStalePoses(WorldSlot& slot);
  void ApplyForces();
  void WriteBack();
  void DropStaleWorlds();
  b2World& WorldFor(int sceneOrder);
  b2World* FindWorld(int sceneOrder) const;
  unsigned long long TickClock();

  Runtime& runtime_;
  Vector2 gravity_{0.0f, -9.81f};
  std::vector<WorldSlot> worlds_;
  std::vector<Rigidbody2D*> bodies_;    // registered (enabled, active) rigid bodies
  std::vector<Collider2D*> colliders_;  // registered colliders
  std::vector<Rigidbody2D*> dirtyBodies_;
  std::vector<Collider2D*> dirtyColliders_;
  bool forcesPending_ = false;  // some registered body was given a force or torque since the last step
  // Every transform change bumps one shared version clock. Bumping a private transform and
  // reading it back tells whether anything else moved since the last sync, so a query in a
  // frame where nothing moved skips the walk over every collider.
  std::unique_ptr<GameObject> clockProbe_;
  unsigned long long syncedClock_ = 0;
  Runtime::TreeStamp scenesChecked_;          // the trees when a sync last checked every body's scene
  std::vector<Rigidbody2D*> deferredBodies_;  // during a sync: bodies whose pose waits for a collider
  size_t deferredLeft_ = 0;                   // how many of them still wait
  std::vector<Collider2D*> found_;            // scratch for point queries
};

}  // namespace Engine
