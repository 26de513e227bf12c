#include "engine/physics/PhysicsSystem.hpp"

#include <box2d/box2d.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <tuple>

#include "engine/core/GameObject.hpp"
#include "engine/core/Prefetch.hpp"
#include "engine/core/Scene.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/Renderer.hpp"

namespace Engine {

// World position and rotation in the form Box2D takes; transforms give the angle in degrees, so
// PoseFor converts it.
struct PhysicsPose {
  b2Vec2 position;
  float angle;  // radians
};

namespace {

constexpr float kFriction = 0.4f;
constexpr float kQueryHalfSize = 0.0001f;
// Corners that differ by no more than this count as unchanged, so rounding in the transform maths
// does not rebuild a fixture.
constexpr float kCornerTolerance = 1e-5f;
constexpr float kTreeMargin = 0.4f;  // world units around a shape's box in the query tree

b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
Vector2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }
bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
// The scene's order chooses the world; an object in no scene gets the key -1.
int SceneKey(const GameObject& go) { return go.scene() ? go.scene()->order() : -1; }

// Relies on RebuildFixture having stored the collider's address in the fixture's user data.
Collider2D* ColliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

// Positive when b points to the left of a, negative to the right; its size is the area of the
// parallelogram they span.
float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

bool SameCorners(const std::array<Vector2, 4>& a, const std::array<Vector2, 4>& b) {
  for (size_t i = 0; i < a.size(); ++i)
    if (std::fabs(a[i].x - b[i].x) > kCornerTolerance || std::fabs(a[i].y - b[i].y) > kCornerTolerance)
      return false;
  return true;
}

/// Why a box cannot go into the world, or null when it can. Corners run around the box.
const char* ShapeProblem(const std::array<Vector2, 4>& c) {
  for (Vector2 p : c)
    if (!Finite(p)) return "its corners are not numbers";
  // Corners 1 and 3 are the two neighbours of corner 0, so these are the box's sides. The area
  // test catches a box sheared flat although both sides are long: with a limit of 0.005, sides (1,
  // 0) and (1, 0.00001) pass on length, but their area 0.00001 is below 0.000025.
  Vector2 e1 = c[1] - c[0], e2 = c[3] - c[0];
  float minExtent = PhysicsSystem::kMinShapeExtent;
  if (e1.Length() < minExtent || e2.Length() < minExtent || std::fabs(Cross(e1, e2)) < minExtent * minExtent)
    return "it is too thin to collide with (at least 0.005 units a side after scaling)";
  return nullptr;
}

/// Maps a shape's local corners into the frame of its Box2D body, which has no scale, so the
/// shape carries it. `bodyTransform` is null when the body sits on the shape's own object.
void ToBodyFrame(const Transform& shape, const Transform* bodyTransform, std::array<Vector2, 4>& corners) {
  if (!bodyTransform) {
    // Without a non-uniform scale above it, the object's matrix is its world rotation times its
    // lossy scale, so in its own frame only the scale remains: no trigonometry per move.
    bool uniformAbove = true;
    // Only the parents are examined: the object's own scale acts before its rotation, so it may be
    // uneven without shearing the box.
    for (const Transform* p = shape.parent(); p && uniformAbove; p = p->parent())
      uniformAbove = p->localScale().x == p->localScale().y;
    if (uniformAbove) {
      Vector3 s = shape.lossyScale();
      for (Vector2& p : corners) p = {p.x * s.x, p.y * s.y};
      return;
    }
    // An uneven scale above can shear the box, so the general path below runs with the object
    // itself as the frame.
    bodyTransform = &shape;
  }
  Vector3 origin = bodyTransform->position();
  float angle = bodyTransform->eulerAngles().z * kDeg2Rad;
  float cs = std::cos(angle), sn = std::sin(angle);
  const Matrix2D& toWorld = shape.localToWorld();
  for (Vector2& p : corners) {
    // Takes the corner to the world, makes it relative to the body's origin and turns it back by
    // the body's angle. Scale is kept in the result. With the body at 90 degrees, a world offset
    // of (0, 2) becomes (2, 0).
    Vector2 w = toWorld.MultiplyPoint(p) - Vector2{origin.x, origin.y};
    p = {cs * w.x + sn * w.y, -sn * w.x + cs * w.y};
  }
}

/// O(1) removal from an unordered list whose items know their index (`slotOf`); -1 is "not in it".
template <class T, class SlotOf>
void SwapRemove(std::vector<T*>& list, int& slot, SlotOf slotOf) {
  if (slot < 0) return;
  const int at = slot;
  // The slot is a reference into the removed item, so its old value is saved first. Removing A
  // from [A, B, C] moves C to the front, giving [C, B], and C's slot becomes 0.
  slot = -1;
  T* last = list.back();
  list.pop_back();
  if (at < static_cast<int>(list.size())) {  // it was not the last one
    list[static_cast<size_t>(at)] = last;
    slotOf(*last) = at;
  }
}

std::string Describe(const Component& c) { return c.typeName() + " on \"" + c.gameObject().Path() + "\""; }

}  // namespace

PhysicsSystem::PhysicsSystem(Runtime& runtime)
    : runtime_(runtime), clockProbe_(std::make_unique<GameObject>(runtime, "PhysicsClock", false)) {}

// Once its link is reset, a collider destroyed later finds no system and skips Unregister.
PhysicsSystem::~PhysicsSystem() {
  // Components that outlive the system must not reach into freed worlds.
  for (Collider2D* c : colliders_) c->link_ = {};
  for (Rigidbody2D* rb : bodies_) rb->link_ = {};
}

void PhysicsSystem::SetGravity(Vector2 g) {
  // Kept as well as passed on, because WorldFor gives it to worlds created later.
  gravity_ = g;
  for (auto& w : worlds_) w.world->SetGravity(ToB2(g));
  // Box2D does not apply gravity to sleeping bodies, so a resting one would ignore the change
  // until something else woke it.
  for (Rigidbody2D* rb : bodies_)
    if (rb->link_.body && rb->link_.body->GetType() == b2_dynamicBody) rb->link_.body->SetAwake(true);
}

b2World* PhysicsSystem::FindWorld(int sceneOrder) const {
  for (const auto& w : worlds_)
    if (w.sceneOrder == sceneOrder) return w.world.get();
  return nullptr;
}

// Creates the world and its tree on first use. The reference stays good while the list grows,
// because the world is held by pointer.
b2World& PhysicsSystem::WorldFor(int sceneOrder) {
  if (b2World* w = FindWorld(sceneOrder)) return *w;
  worlds_.push_back(
      {sceneOrder, std::make_unique<b2World>(ToB2(gravity_)), std::make_unique<b2DynamicTree>()});
  return *worlds_.back().world;
}

// The result points into the list itself, so it must not be kept across a call that adds or
// removes a world.
PhysicsSystem::WorldSlot* PhysicsSystem::FindSlot(int sceneOrder) {
  for (auto& w : worlds_)
    if (w.sceneOrder == sceneOrder) return &w;
  return nullptr;
}

b2World* PhysicsSystem::WorldOf(const Scene& scene) const { return FindWorld(scene.order()); }

// Marks the probe's transform as changed and returns the version it was given. Comparing two
// results tells whether other transforms were stamped in between, without visiting them.
unsigned long long PhysicsSystem::TickClock() {
  clockProbe_->transform().MarkChangedFromRuntime();
  return clockProbe_->transform().version();
}

// ---- registration ----------------------------------------------------------------------------

void PhysicsSystem::Register(Collider2D& c) {
  if (c.link_.slot >= 0) return;
  c.link_.system = this;
  c.link_.slot = static_cast<int>(colliders_.size());
  colliders_.push_back(&c);
  // No shape is built yet; that waits for ProcessDirty, so several changes before a step or query
  // cost one build.
  MarkDirty(c);
}

void PhysicsSystem::Unregister(Collider2D& c) {
  Collider2D::Link& l = c.link_;
  if (l.slot < 0) return;
  // Comes first, while the link still names the body and fixture to free. Leaving the dirty list
  // as well keeps a later ProcessDirty from reaching a collider that is no longer registered.
  ReleaseShape(c);
  SwapRemove(dirtyColliders_, l.dirtySlot, [](Collider2D& x) -> int& { return x.link_.dirtySlot; });
  l.dirty = false;
  SwapRemove(colliders_, l.slot, [](Collider2D& x) -> int& { return x.link_.slot; });
}

void PhysicsSystem::MarkDirty(Collider2D& c) {
  // The flag keeps a collider from entering the list twice, and an unregistered one is ignored
  // because registering marks it anyway.
  if (c.link_.dirty || c.link_.slot < 0) return;
  c.link_.dirty = true;
  c.link_.dirtySlot = static_cast<int>(dirtyColliders_.size());
  dirtyColliders_.push_back(&c);
}

void PhysicsSystem::Register(Rigidbody2D& rb) {
  Rigidbody2D::Link& l = rb.link_;
  if (l.slot >= 0) return;
  l.system = this;
  l.slot = static_cast<int>(bodies_.size());
  bodies_.push_back(&rb);
  if (rb.pendingForce_.x != 0.0f || rb.pendingForce_.y != 0.0f || rb.pendingTorque_ != 0.0f)
    forcesPending_ = true;
  MarkDirty(rb);
}

void PhysicsSystem::MarkDirty(Rigidbody2D& rb) {
  if (rb.link_.dirty || rb.link_.slot < 0) return;
  rb.link_.dirty = true;
  rb.link_.dirtySlot = static_cast<int>(dirtyBodies_.size());
  dirtyBodies_.push_back(&rb);
}

void PhysicsSystem::Unregister(Rigidbody2D& rb) {
  Rigidbody2D::Link& l = rb.link_;
  if (l.slot < 0) return;
  // Marks the attached colliders dirty. By the time they are processed this slot is -1, so
  // NearestRigidbody passes this component over and they find another body or stand alone.
  DestroyBody(rb);
  SwapRemove(dirtyBodies_, l.dirtySlot, [](Rigidbody2D& x) -> int& { return x.link_.dirtySlot; });
  l.dirty = false;
  SwapRemove(bodies_, l.slot, [](Rigidbody2D& x) -> int& { return x.link_.slot; });
}

// ---- bodies and shapes -----------------------------------------------------------------------

bool PhysicsSystem::PoseFor(Component& c, const Transform& t, PhysicsPose& pose, bool& warned) {
  Vector3 p = t.position();
  float angle = t.eulerAngles().z * kDeg2Rad;
  // Box2D asserts that a new body's position and angle are valid numbers, so callers must give up
  // when this returns false; the pose is then left unset.
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(angle)) {
    // One warning per bad spell: the flag stays set until a later successful build clears it.
    if (!warned)
      Log::Warning(Describe(c) +
                   ": its position or rotation is not a number; it is left out of physics until both are");
    warned = true;
    return false;
  }
  pose = {{p.x, p.y}, angle};
  return true;
}

// Looks at the collider's own object first and then at each parent in turn. A Rigidbody2D that is
// not registered has slot -1 and is skipped, so the search goes on above it.
Rigidbody2D* PhysicsSystem::NearestRigidbody(const Collider2D& c) {
  for (const GameObject* g = &c.gameObject(); g; g = g->parent())
    for (const auto& comp : g->components())
      if (auto* rb = dynamic_cast<Rigidbody2D*>(comp.get()); rb && rb->link_.slot >= 0) return rb;
  return nullptr;
}

void PhysicsSystem::BuildBody(Rigidbody2D& rb) {
  Rigidbody2D::Link& l = rb.link_;
  int key = SceneKey(rb.gameObject());
  if (l.body && l.worldKey == key) return;
  if (l.body) DestroyBody(rb);
  l.seenVersion = rb.transform().version();
  PhysicsPose pose;
  if (!PoseFor(rb, rb.transform(), pose, l.warned)) return;
  l.warned = false;
  b2BodyDef def;
  def.position = pose.position;
  def.angle = pose.angle;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&rb);
  l.body = WorldFor(key).CreateBody(&def);
  l.worldKey = key;
  l.lastPosition = FromB2(pose.position);
  l.lastAngle = pose.angle;
  rb.ApplySettings();
  // A body that cannot move by itself goes to sleep at once: awake, Box2D would solve it as an
  // island of its own every step until it dozed off half a second later, which for a wave of
  // new creatures costs more than all the rest of the frame. A velocity (just below) or a
  // dynamic body's touch wakes it.
  if (rb.bodyType_ != RigidbodyType2D::Dynamic) l.body->SetAwake(false);
  l.body->SetLinearVelocity(ToB2(rb.velocity_));
  l.body->SetAngularVelocity(rb.angularVelocity_ * kDeg2Rad);
  Reclassify(rb);
  // Its colliders (here and below) may stand alone or hang on another body until now.
  for (Collider2D* c : rb.gameObject().GetComponentsInChildren<Collider2D>()) MarkDirty(*c);
}

void PhysicsSystem::DestroyBody(Rigidbody2D& rb) {
  Rigidbody2D::Link& l = rb.link_;
  // The fixtures go with the body; the colliders find a new home at the next sync.
  for (Collider2D* c : l.colliders) {
    RemoveProxy(*c);
    c->link_.fixture = nullptr;
    c->link_.rigidbody = nullptr;
    c->link_.worldKey = -1;
    MarkDirty(*c);
  }
  l.colliders.clear();
  if (!l.body) return;
  rb.velocity_ = FromB2(l.body->GetLinearVelocity());
  rb.angularVelocity_ = l.body->GetAngularVelocity() * kRad2Deg;
  l.body->GetWorld()->DestroyBody(l.body);
  l.body = nullptr;
  Reclassify(rb);
  l.worldKey = -1;
}

b2Body* PhysicsSystem::CreateOwnBody(Collider2D& c, const PhysicsPose& pose) {
  b2BodyDef def;
  def.type = b2_staticBody;
  def.position = pose.position;
  def.angle = pose.angle;
  return WorldFor(SceneKey(c.gameObject())).CreateBody(&def);
}

void PhysicsSystem::AttachCollider(Collider2D& c) {
  Collider2D::Link& l = c.link_;
  Rigidbody2D* target = NearestRigidbody(c);
  int key = SceneKey(c.gameObject());
  // True when the collider already hangs where it belongs: on the same Rigidbody2D, or on its own
  // body in the right world. Anything else is released first, so that it never has two homes.
  bool same = target ? l.rigidbody == target : (!l.rigidbody && l.ownBody && l.worldKey == key);
  if (!same) ReleaseShape(c);
  l.seenVersion = c.transform().version();
  if (target) {
    if (!target->link_.body) return;  // it gathers its colliders once it has a body
    if (!same) {
      l.rigidbody = target;
      l.worldKey = target->link_.worldKey;
      target->link_.colliders.push_back(&c);
    }
  } else if (!l.ownBody) {
    // A lone collider gets a static body at its object's pose. If the pose is bad it stays
    // unattached, and SyncCollider tries again when the transform changes.
    PhysicsPose pose;
    if (!PoseFor(c, c.transform(), pose, l.warned)) return;
    l.ownBody = CreateOwnBody(c, pose);
    l.worldKey = key;
  }
  RebuildShape(c);
}

void PhysicsSystem::ReleaseShape(Collider2D& c) {
  Collider2D::Link& l = c.link_;
  RemoveProxy(c);
  if (Rigidbody2D* rb = l.rigidbody) {
    // On a shared body only this one fixture goes, and the mass is worked out again without it. A
    // body of the collider's own is destroyed whole, taking the fixture along.
    std::erase(rb->link_.colliders, &c);
    if (l.fixture && rb->link_.body) {
      rb->link_.body->DestroyFixture(l.fixture);
      rb->UpdateMass();
    }
  } else if (l.ownBody) {
    l.ownBody->GetWorld()->DestroyBody(l.ownBody);
  }
  l.fixture = nullptr;
  l.ownBody = nullptr;
  l.rigidbody = nullptr;
  l.worldKey = -1;
}

void PhysicsSystem::RebuildShape(Collider2D& c) {
  // The fixture goes first because UpdateProxy decides by it whether the shape belongs in the
  // tree. The proxy is updated even if the fixture was kept, since the world corners may have
  // moved.
  RebuildFixture(c);
  UpdateProxy(c);
}

void PhysicsSystem::RebuildFixture(Collider2D& c) {
  Collider2D::Link& l = c.link_;
  b2Body* body = l.rigidbody ? l.rigidbody->link_.body : l.ownBody;
  if (!body) return;
  std::array<Vector2, 4> corners = c.LocalCorners();
  const Transform* bodyTransform = l.rigidbody ? &l.rigidbody->transform() : nullptr;
  // Null tells ToBodyFrame that the body sits on the collider's own object, which opens its
  // cheaper path.
  if (bodyTransform == &c.transform()) bodyTransform = nullptr;
  ToBodyFrame(c.transform(), bodyTransform, corners);
  // Corners in the body's frame do not change when the body moves or turns, so plain motion ends
  // here and keeps the fixture with its contacts.
  if (l.fixture && SameCorners(corners, l.bodyCorners)) return;
  if (l.fixture) {
    body->DestroyFixture(l.fixture);
    l.fixture = nullptr;
  }
  if (const char* problem = ShapeProblem(corners)) {
    if (!l.warned) Log::Warning(Describe(c) + ": " + problem + "; it is left out of physics and queries");
    l.warned = true;
    // The old fixture may just have been removed, so the body's mass is brought up to date even
    // though no new one follows.
    if (l.rigidbody) l.rigidbody->UpdateMass();
    return;
  }
  l.warned = false;
  b2Vec2 points[4];
  for (size_t i = 0; i < 4; ++i) points[i] = ToB2(corners[i]);
  b2PolygonShape shape;
  shape.Set(points, 4);  // builds the hull, so a mirrored (negative) scale is fine
  // CreateFixture copies the shape, so the local polygon may go out of scope afterwards.
  b2FixtureDef def;
  def.shape = &shape;
  def.density = 1.0f;  // Rigidbody2D::UpdateMass scales the total to its mass
  def.friction = kFriction;
  def.isSensor = c.isTrigger_;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&c);
  l.fixture = body->CreateFixture(&def);
  l.bodyCorners = corners;
  if (l.rigidbody) l.rigidbody->UpdateMass();
}

// ---- syncing ---------------------------------------------------------------------------------

void PhysicsSystem::ProcessDirty() {
  // Bodies first, so that colliders find them; building a body marks its colliders again.
  while (!dirtyBodies_.empty() || !dirtyColliders_.empty()) {
    std::vector<Rigidbody2D*> bodies;
    // Swapped out so that marks made during the pass go into a fresh list instead of changing the
    // one being walked. Colliders marked by BuildBody are picked up in the same round, just below.
    bodies.swap(dirtyBodies_);
    for (Rigidbody2D* rb : bodies) {
      // Cleared before the build, so the body can be marked again while it is being worked on.
      rb->link_.dirty = false;
      rb->link_.dirtySlot = -1;
      BuildBody(*rb);
    }
    std::vector<Collider2D*> colliders;
    colliders.swap(dirtyColliders_);
    for (Collider2D* c : colliders) {
      c->link_.dirty = false;
      c->link_.dirtySlot = -1;
      AttachCollider(*c);
    }
  }
}

void PhysicsSystem::SyncBody(Rigidbody2D& rb, bool checkScenes) {
  Rigidbody2D::Link& l = rb.link_;
  if (checkScenes && l.body && l.worldKey != SceneKey(rb.gameObject())) {
    BuildBody(rb);  // moved to another scene (DontDestroyOnLoad): rebuilt in that scene's world
    return;
  }
  // A body that nothing can hit and that cannot move itself only takes note of its pose, which
  // touches nothing of Box2D: that waits for the collider on its object, whose pass reads the
  // same transform, so a crowd's transforms are fetched from memory once a sync, not twice.
  if (l.body && l.motion == Rigidbody2D::Link::Motion::None && !l.colliders.empty())
    if (const WorldSlot* w = FindSlot(l.worldKey); w && w->dynamicBodies == 0) {
      l.deferred = true;
      deferredBodies_.push_back(&rb);
      ++deferredLeft_;
      return;
    }
  SyncPose(rb);
}

void PhysicsSystem::SyncPose(Rigidbody2D& rb) {
  Rigidbody2D::Link& l = rb.link_;
  if (l.deferred) {
    l.deferred = false;
    --deferredLeft_;
  }
  unsigned long long v = rb.transform().version();
  if (v == l.seenVersion) return;
  l.seenVersion = v;
  if (!l.body) return BuildBody(rb);
  PhysicsPose pose;
  if (!PoseFor(rb, rb.transform(), pose, l.warned)) return;
  l.poseStale = !ShouldMoveInWorld(l.worldKey, l.motion != Rigidbody2D::Link::Motion::None);
  if (!l.poseStale) {
    l.body->SetTransform(pose.position, pose.angle);
    if (l.body->GetType() == b2_dynamicBody) l.body->SetAwake(true);
  }
  l.lastPosition = FromB2(pose.position);
  l.lastAngle = pose.angle;
  // Its colliders' transforms changed with it, so SyncCollider moves their proxies.
}

void PhysicsSystem::SyncCollider(Collider2D& c, bool checkScenes) {
  Collider2D::Link& l = c.link_;
  if (l.rigidbody && l.rigidbody->link_.deferred && &l.rigidbody->gameObject() == &c.gameObject())
    SyncPose(*l.rigidbody);
  if (checkScenes && l.ownBody && l.worldKey != SceneKey(c.gameObject())) {
    ReleaseShape(c);
    MarkDirty(c);
    return;
  }
  unsigned long long v = c.transform().version();
  if (v == l.seenVersion) return;
  l.seenVersion = v;
  // On its body's own object only the scale can have changed the shape.
  if (l.rigidbody && &l.rigidbody->gameObject() == &c.gameObject()) return RebuildShape(c);
  // Re-parenting may have put it under another body.
  if (NearestRigidbody(c) != l.rigidbody || (!l.rigidbody && !l.ownBody)) return AttachCollider(c);
  if (l.ownBody) {
    PhysicsPose pose;
    if (!PoseFor(c, c.transform(), pose, l.warned)) return;
    if (ShouldMoveInWorld(l.worldKey, false)) l.ownBody->SetTransform(pose.position, pose.angle);
  }
  RebuildShape(c);
}

void PhysicsSystem::SyncAll(bool checkScenes) {
  syncedClock_ = TickClock();
  if (checkScenes) scenesChecked_ = runtime_.treeStamp();
  CountDynamicBodies();
  deferredBodies_.clear();
  for (size_t i = 0; i < bodies_.size(); ++i) {
    // The body itself; its object too where its scene is checked.
    constexpr size_t kAhead = 8;
    if (i + kAhead < bodies_.size()) {
      PrefetchBytes(bodies_[i + kAhead], sizeof(Rigidbody2D));
      if (checkScenes && i + kAhead / 2 < bodies_.size()) Prefetch(&bodies_[i + kAhead / 2]->gameObject());
    }
    SyncBody(*bodies_[i], checkScenes);
  }
  for (size_t i = 0; i < colliders_.size(); ++i) {
    PrefetchPass(colliders_, i, sizeof(BoxCollider2D));  // the kind a crowd has
    if (i + 4 < colliders_.size())
      if (const Rigidbody2D* rb = colliders_[i + 4]->link_.rigidbody) PrefetchBytes(rb, sizeof(Rigidbody2D));
    SyncCollider(*colliders_[i], checkScenes);
  }
  // Those whose collider sits elsewhere, or was not reached.
  for (size_t i = 0; deferredLeft_ > 0 && i < deferredBodies_.size(); ++i)
    if (deferredBodies_[i]->link_.deferred) SyncPose(*deferredBodies_[i]);
  deferredBodies_.clear();
  ProcessDirty();
  for (WorldSlot& w : worlds_)
    if (w.stalePoses && w.dynamicBodies > 0) PushStalePoses(w);
}

// ---- the query tree --------------------------------------------------------------------------

void PhysicsSystem::CountDynamicBodies() {
#ifndef NDEBUG
  CheckCounts();
#endif
  for (WorldSlot& w : worlds_) w.dynamicBodies = w.dynamicNow;
}

void PhysicsSystem::Reclassify(Rigidbody2D& rb) {
  using Motion = Rigidbody2D::Link::Motion;
  Rigidbody2D::Link& l = rb.link_;
  Motion now = Motion::None;
  if (const b2Body* b = l.body) {
    if (b->GetType() == b2_dynamicBody)
      now = Motion::Dynamic;
    else if (b->GetLinearVelocity().LengthSquared() > 0.0f || b->GetAngularVelocity() != 0.0f)
      now = Motion::Moving;
  }
  if (now == l.motion) return;
  if (WorldSlot* w = FindSlot(l.worldKey)) {
    w->dynamicNow += (now == Motion::Dynamic) - (l.motion == Motion::Dynamic);
    w->movingNow += (now == Motion::Moving) - (l.motion == Motion::Moving);
  }
  l.motion = now;
}

void PhysicsSystem::CheckCounts() const {
  for (const WorldSlot& w : worlds_) {
    int dynamic = 0, moving = 0;
    for (const Rigidbody2D* rb : bodies_) {
      const b2Body* b = rb->link_.body;
      if (!b || rb->link_.worldKey != w.sceneOrder) continue;
      if (b->GetType() == b2_dynamicBody)
        ++dynamic;
      else if (b->GetLinearVelocity().LengthSquared() > 0.0f || b->GetAngularVelocity() != 0.0f)
        ++moving;
    }
    assert(dynamic == w.dynamicNow && moving == w.movingNow);
    (void)dynamic;
    (void)moving;
  }
}

bool PhysicsSystem::AllQuiet() const {
  return std::all_of(worlds_.begin(), worlds_.end(), [](const WorldSlot& w) { return w.Quiet(); });
}

bool PhysicsSystem::ShouldMoveInWorld(int worldKey, bool movesItself) {
  if (movesItself) return true;
  WorldSlot* w = FindSlot(worldKey);
  if (!w || w->dynamicBodies > 0) return true;
  w->stalePoses = true;  // nothing there to collide with it: left until something is
  return false;
}

void PhysicsSystem::PushStalePoses(WorldSlot& slot) {
  // A dynamic body arrived: everything it may hit goes where its object is.
  PhysicsPose pose;
  for (Rigidbody2D* rb : bodies_) {
    b2Body* b = rb->link_.body;
    if (b && b->GetWorld() == slot.world.get() && b->GetType() != b2_dynamicBody &&
        PoseFor(*rb, rb->transform(), pose, rb->link_.warned)) {
      // Applied to all bodies of this world that are not dynamic, moved or not, since the world's
      // flag does not say which ones are out of date.
      b->SetTransform(pose.position, pose.angle);
      rb->link_.poseStale = false;
    }
  }
  // Second half of the same job: lone colliders have bodies that are not in the Rigidbody2D list.
  for (Collider2D* c : colliders_) {
    b2Body* b = c->link_.ownBody;
    if (b && b->GetWorld() == slot.world.get() && PoseFor(*c, c->transform(), pose, c->link_.warned))
      b->SetTransform(pose.position, pose.angle);
  }
  slot.stalePoses = false;
}

bool PhysicsSystem::InQueryTree(const Collider2D& c) { return c.link_.proxy >= 0; }
const std::array<Vector2, 4>& PhysicsSystem::QueryCorners(const Collider2D& c) {
  // Valid only while the collider is in a query tree; UpdateProxy refreshes these world corners.
  return c.link_.worldCorners;
}

void PhysicsSystem::UpdateProxies(Rigidbody2D& rb) {
  for (Collider2D* c : rb.link_.colliders) UpdateProxy(*c);
}

void PhysicsSystem::BodyTypeChanged(Rigidbody2D& rb) {
  Rigidbody2D::Link& l = rb.link_;
  if (!l.body) return;
  // Its place in the world may be stale while it was not dynamic.
  PhysicsPose pose;
  if (PoseFor(rb, rb.transform(), pose, l.warned)) {
    l.body->SetTransform(pose.position, pose.angle);
    l.poseStale = false;
  }
  Reclassify(rb);
  CountDynamicBodies();
  UpdateProxies(rb);
}

void PhysicsSystem::RemoveProxy(Collider2D& c) {
  Collider2D::Link& l = c.link_;
  if (l.proxy < 0) return;
  // Found by the key of the tree the proxy was put in, which can differ from the collider's
  // current world.
  if (WorldSlot* w = FindSlot(l.proxyKey)) w->tree->DestroyProxy(l.proxy);
  l.proxy = -1;
  l.proxyKey = -1;
}

void PhysicsSystem::UpdateProxy(Collider2D& c) {
  Collider2D::Link& l = c.link_;
  // The type as counted, so that the Box2D body and fixture stay out of memory's way.
  const bool onDynamic = l.rigidbody && l.rigidbody->link_.motion == Rigidbody2D::Link::Motion::Dynamic;
  WorldSlot* slot = l.fixture && !onDynamic ? FindSlot(l.worldKey) : nullptr;
  if (!slot) return RemoveProxy(c);
  std::array<Vector2, 4> corners = c.LocalCorners();
  const Matrix2D& toWorld = c.transform().localToWorld();
  b2AABB box{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
  for (Vector2& p : corners) {
    p = toWorld.MultiplyPoint(p);
    box.lowerBound = b2Min(box.lowerBound, ToB2(p));
    box.upperBound = b2Max(box.upperBound, ToB2(p));
  }
  if (l.proxy >= 0 && l.proxyKey != l.worldKey) RemoveProxy(c);
  l.worldCorners = corners;
  if (l.proxy >= 0 && l.fatLower.x <= box.lowerBound.x && l.fatLower.y <= box.lowerBound.y &&
      box.upperBound.x <= l.fatUpper.x && box.upperBound.y <= l.fatUpper.y)
    return;
  // A roomy box, so a walking creature goes back into the tree every few frames, not each one.
  const b2Vec2 margin{kTreeMargin, kTreeMargin};
  box.lowerBound -= margin;
  box.upperBound += margin;
  if (l.proxy >= 0) slot->tree->DestroyProxy(l.proxy);
  l.proxy = slot->tree->CreateProxy(box, &c);
  l.proxyKey = l.worldKey;
  const b2AABB& fat = slot->tree->GetFatAABB(l.proxy);  // the tree widens it a little more
  l.fatLower = FromB2(fat.lowerBound);
  l.fatUpper = FromB2(fat.upperBound);
}

void PhysicsSystem::SyncTransforms() {
  ProcessDirty();
  unsigned long long now = TickClock();
  // The probe's own tick adds one. If the last sync ended at 100, a result of 101 means no other
  // change, while 103 means two others, and everything is compared.
  if (now == syncedClock_ + 1) {
    syncedClock_ = now;  // nothing but the probe moved
    return;
  }
  // Scene changes are not looked for here; that check is left to the physics step.
  SyncAll(false);
}

// ---- stepping --------------------------------------------------------------------------------

void PhysicsSystem::ApplyForces() {
  // Only a body that moves itself can have a stale pose to leave from, and only a force given
  // since the last step is waiting: with neither, no body has anything to do here.
  if (!forcesPending_ && AllQuiet()) return;
  forcesPending_ = false;
  for (Rigidbody2D* rb : bodies_) {
    b2Body* b = rb->link_.body;
    // One that is about to move by its own velocity starts from where its object is.
    if (b && rb->link_.poseStale &&
        (b->GetLinearVelocity().LengthSquared() > 0.0f || b->GetAngularVelocity() != 0.0f)) {
      b->SetTransform(ToB2(rb->link_.lastPosition), rb->link_.lastAngle);
      rb->link_.poseStale = false;
    }
    if (b && (rb->pendingForce_.x != 0.0f || rb->pendingForce_.y != 0.0f))
      b->ApplyForceToCenter(ToB2(rb->pendingForce_), true);
    if (b && rb->pendingTorque_ != 0.0f) b->ApplyTorque(rb->pendingTorque_, true);
    rb->pendingForce_ = {};
    rb->pendingTorque_ = 0.0f;
  }
}

void PhysicsSystem::WriteBack() {
  if (AllQuiet()) return;  // nothing moved by itself
  for (Rigidbody2D* rb : bodies_) {
    Rigidbody2D::Link& l = rb->link_;
    b2Body* b = l.body;
    if (!b || b->GetType() == b2_staticBody) continue;
    // A kinematic body only moves by itself when it has a velocity.
    if (b->GetType() == b2_kinematicBody && b->GetLinearVelocity().LengthSquared() == 0.0f &&
        b->GetAngularVelocity() == 0.0f)
      continue;
    Vector2 p = FromB2(b->GetPosition());
    float angle = b->GetAngle();
    if (p == l.lastPosition && angle == l.lastAngle) continue;
    Transform& t = rb->transform();
    t.SetPosition({p.x, p.y, t.position().z});
    Vector3 e = t.eulerAngles();
    t.SetEulerAngles({e.x, e.y, angle * kRad2Deg});
    l.lastPosition = p;
    l.lastAngle = angle;
    l.seenVersion = t.version();
    if (b->GetType() != b2_dynamicBody) UpdateProxies(*rb);
  }
}

void PhysicsSystem::DropStaleWorlds() {
  // A scene replaced without an unload notice (Runtime::NewScene) leaves an empty world behind.
  int active = runtime_.activeScene().order();
  std::erase_if(worlds_, [active](const WorldSlot& w) {
    // Worlds with bodies are kept because links still point into them; order 0 and the active
    // scene's world stay even when empty.
    return w.sceneOrder != 0 && w.sceneOrder != active && w.world->GetBodyCount() == 0;
  });
}

bool PhysicsSystem::InSync() {
  // Not a transform moved since the last sync (the probe's own tick aside), no tree changed
  // since scenes were last checked, and no world waits for its poses: a walk would find nothing.
  if (runtime_.treeStamp() != scenesChecked_) return false;
  for (const WorldSlot& w : worlds_)
    if (w.stalePoses && w.dynamicNow > 0) return false;
  const unsigned long long now = TickClock();
  if (now != syncedClock_ + 1) return false;
  syncedClock_ = now;
  return true;
}

void PhysicsSystem::OnPhysicsStep(float dt) {
  ProcessDirty();
  if (InSync())
    CountDynamicBodies();
  else
    SyncAll(true);
  DropStaleWorlds();
  if (!(dt > 0.0f)) return;
  ApplyForces();
  for (auto& w : worlds_) {
    if (!w.Quiet()) {
      w.world->Step(dt, kVelocityIterations, kPositionIterations);
      continue;
    }
    // Nothing there can move or touch: a full step would only walk every body three times.
    // A step of no time still pairs the shapes added since, so Box2D's list of moved shapes
    // (which every removal searches) stays short. There are no forces to clear.
    w.world->SetAutoClearForces(false);
    w.world->Step(0.0f, kVelocityIterations, kPositionIterations);
    w.world->SetAutoClearForces(true);
  }
  WriteBack();
}

void PhysicsSystem::OnSceneUnloading(Scene& scene) {
  int key = scene.order();
  auto it =
      std::find_if(worlds_.begin(), worlds_.end(), [key](const WorldSlot& w) { return w.sceneOrder == key; });
  if (it == worlds_.end()) return;
  // The whole world goes at once; the components about to be destroyed just forget their
  // handles, and those that live on in another scene are rebuilt at the next sync.
  for (Rigidbody2D* rb : bodies_) {
    Rigidbody2D::Link& l = rb->link_;
    if (!l.body || l.worldKey != key) continue;
    if (rb->gameObject().scene() != &scene) MarkDirty(*rb);
    for (Collider2D* c : l.colliders) {
      c->link_.fixture = nullptr;
      c->link_.rigidbody = nullptr;
      c->link_.worldKey = -1;
      c->link_.seenVersion = 0;
    }
    l.colliders.clear();
    l.body = nullptr;
    l.motion = Rigidbody2D::Link::Motion::None;  // its world's counts go with the world
    l.worldKey = -1;
    l.seenVersion = 0;
  }
  for (Collider2D* c : colliders_) {
    Collider2D::Link& l = c->link_;
    if (l.proxyKey == key) {
      l.proxy = -1;  // the tree goes with the world
      l.proxyKey = -1;
    }
    if (!l.ownBody || l.worldKey != key) continue;
    if (c->gameObject().scene() != &scene) MarkDirty(*c);
    l.ownBody = nullptr;
    l.fixture = nullptr;
    l.worldKey = -1;
    l.seenVersion = 0;
  }
  worlds_.erase(it);
}

// ---- queries ---------------------------------------------------------------------------------

namespace {

// Lets the world's callbacks skip shapes the tree answers for; otherwise they would be reported
// twice, and from a place that may be stale.
bool InTree(b2Fixture* f) { return PhysicsSystem::InQueryTree(*ColliderOf(f)); }

/// The world's shapes on dynamic bodies; the others are the query tree's.
struct PointQuery final : b2QueryCallback {
  b2Vec2 point;
  std::vector<Collider2D*>* found = nullptr;
  bool ReportFixture(b2Fixture* f) override {
    if (!InTree(f) && f->TestPoint(point)) found->push_back(ColliderOf(f));
    return true;
  }
};

/// Inside or on the edge of a convex quad whose corners run round it either way.
bool QuadContains(const std::array<Vector2, 4>& q, Vector2 p) {
  bool anyLeft = false, anyRight = false;
  for (size_t i = 0; i < 4; ++i) {
    // Tells on which side of the edge the point lies; zero, on the edge's line, counts for
    // neither. For the unit square, (0.5, 0.5) gives 0.5 four times and is inside, while (2, 0.5)
    // gives 0.5 and then -1, so it is outside.
    float side = Cross(q[(i + 1) % 4] - q[i], p - q[i]);
    anyLeft |= side > 0.0f;
    anyRight |= side < 0.0f;
  }
  return !(anyLeft && anyRight);
}

struct TreePointQuery {
  const b2DynamicTree* tree;
  Vector2 point;
  std::vector<Collider2D*>* found;
  bool QueryCallback(int proxy) {
    auto* c = static_cast<Collider2D*>(tree->GetUserData(proxy));
    // The tree compares only its roomy boxes, so the exact corners have the last word.
    if (QuadContains(PhysicsSystem::QueryCorners(*c), point)) found->push_back(c);
    return true;
  }
};

struct ClosestRay final : b2RayCastCallback {
  b2Fixture* fixture = nullptr;
  Collider2D* collider = nullptr;
  b2Vec2 point{0, 0}, normal{0, 0};
  float fraction = 1.0f;
  float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float frac) override {
    // In Box2D, -1 means ignore this fixture and go on with the ray unshortened.
    if (InTree(f)) return -1.0f;  // answered by the tree
    if (frac <= fraction) {
      fixture = f;
      collider = ColliderOf(f);
      point = p;
      normal = n;
      fraction = frac;
    }
    return frac;  // clip the ray: only closer hits from now on
  }
};

struct TreeRay {
  const b2DynamicTree* tree;
  ClosestRay* best;
  float RayCastCallback(const b2RayCastInput& input, int proxy) {
    auto* c = static_cast<Collider2D*>(tree->GetUserData(proxy));
    b2Vec2 points[4];
    for (size_t i = 0; i < 4; ++i) points[i] = ToB2(PhysicsSystem::QueryCorners(*c)[i]);
    b2PolygonShape shape;
    // Set works out the hull again, so corners running either way round are accepted.
    shape.Set(points, 4);
    b2RayCastOutput out;
    // The corners are already in world space, so no further transform applies.
    b2Transform identity;
    identity.SetIdentity();
    // Returning the current limit leaves the ray as long as it was, so the search continues past a
    // miss.
    if (!shape.RayCast(&out, input, identity, 0)) return input.maxFraction;
    if (out.fraction <= best->fraction) {
      best->fixture = nullptr;
      best->collider = c;
      // From (0, 0) to (10, 0), a fraction of 0.3 gives the point (3, 0).
      best->point = input.p1 + out.fraction * (input.p2 - input.p1);
      best->normal = out.normal;
      best->fraction = out.fraction;
    }
    return out.fraction;
  }
};

/// Orders candidates of a point query: drawn above undrawn, then by draw key, then by tree order.
struct TopRank {
  bool drawn = false;
  std::tuple<int, int, int, int> drawKey{};
  int scene = 0;
  int tree = 0;

  static TopRank Of(const Collider2D& c) {
    TopRank r;
    r.drawn = DrawKeyOf(c.gameObject(), r.drawKey);
    r.scene = c.gameObject().scene() ? c.gameObject().scene()->order() : 0;
    r.tree = c.treeIndex();
    return r;
  }
  bool operator<(const TopRank& o) const {
    // Compared field by field from the left, and false sorts before true, so a drawn object beats
    // an undrawn one whatever the other fields say.
    return std::tie(drawn, drawKey, scene, tree) < std::tie(o.drawn, o.drawKey, o.scene, o.tree);
  }
};

}  // namespace

Collider2D* PhysicsSystem::OverlapPoint(Vector2 worldPoint) {
  if (!Finite(worldPoint)) return nullptr;
  SyncTransforms();
  // A member list is reused, so repeated queries need not allocate each time.
  std::vector<Collider2D*>& found = found_;
  found.clear();
  PointQuery query;
  query.point = ToB2(worldPoint);
  query.found = &found;
  b2AABB box;
  box.lowerBound = ToB2(worldPoint - Vector2{kQueryHalfSize, kQueryHalfSize});
  box.upperBound = ToB2(worldPoint + Vector2{kQueryHalfSize, kQueryHalfSize});
  for (const auto& w : worlds_) {
    TreePointQuery inTree{w.tree.get(), worldPoint, &found};
    w.tree->Query(&inTree, box);
    w.world->QueryAABB(&query, box);
  }
  // With a single candidate there is nothing to rank, which saves refreshing the scene lists.
  if (found.size() <= 1) return found.empty() ? nullptr : found.front();
  // Tree indices (ours and the renderers') are refreshed with the scenes' phase lists.
  for (Collider2D* c : found)
    if (Scene* s = c->gameObject().scene()) s->lists();
  Collider2D* best = found.front();
  TopRank bestRank = TopRank::Of(*best);
  for (size_t i = 1; i < found.size(); ++i) {
    TopRank r = TopRank::Of(*found[i]);
    if (bestRank < r) {
      best = found[i];
      bestRank = r;
    }
  }
  return best;
}

RaycastHit2D PhysicsSystem::Raycast(Vector2 origin, Vector2 direction, float distance) {
  if (!Finite(origin)) return {};
  // Also brings the worlds up to date, so the ray below needs no sync of its own. The origin was
  // checked just before, as OverlapPoint returns without syncing for one that is not finite.
  if (Collider2D* c = OverlapPoint(origin)) return {c, origin, {}, 0.0f};
  Vector2 dir = direction.Normalized();
  float length =
      std::isfinite(distance) ? std::min(distance, Physics2D::kMaxRayLength) : Physics2D::kMaxRayLength;
  // A zero direction ends here: the point query above was its whole answer.
  if (!Finite(dir) || (dir.x == 0.0f && dir.y == 0.0f) || !(length > 0.0f)) return {};
  b2Vec2 from = ToB2(origin), to = ToB2(origin + dir * length);
  ClosestRay best;
  for (const auto& w : worlds_) {
    ClosestRay ray;
    w.world->RayCast(&ray, from, to);
    TreeRay inTree{w.tree.get(), &ray};
    // The tree search starts from the world's hit: if that lies at fraction 0.4, only shapes up to
    // 0.4 can replace it.
    b2RayCastInput input{from, to, ray.collider ? ray.fraction : 1.0f};
    w.tree->RayCast(&inTree, input);
    if (ray.collider && (!best.collider || ray.fraction < best.fraction)) best = ray;
  }
  if (!best.collider) return {};
  // The direction has unit length, so the fraction times the ray's length is the distance: 0.25 of
  // a ray of 8 is 2.
  return {best.collider, FromB2(best.point), FromB2(best.normal), best.fraction * length};
}

}  // namespace Engine
