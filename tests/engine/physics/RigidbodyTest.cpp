// Rigid bodies: gravity, forces and torque over one step, kinematic bodies, switching types,
// and which body a collider's shape belongs to.
#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "PhysicsTestSupport.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/Physics2D.hpp"
#include "engine/platform/Log.hpp"

namespace {

using namespace Engine;
using PhysicsTest::PhysicsFixture;

constexpr double kStep = 0.02;  // one frame of exactly one fixed step

using RigidbodyTest = PhysicsFixture;

TEST_F(RigidbodyTest, DynamicBodiesFallUnderGravityScaledPerBody) {
  const struct {
    float gravityScale;
    float expectedY;  // after 1 s; semi-implicit Euler falls a little further than g t^2 / 2
  } cases[] = {{1, -5.0f}, {2, -10.0f}, {0, 0}};
  std::vector<GameObject*> objs;
  for (const auto& c : cases) {
    GameObject& go = Box("Crate", {static_cast<float>(objs.size()) * 3, 0});
    Body(go, RigidbodyType2D::Dynamic).SetGravityScale(c.gravityScale);
    objs.push_back(&go);
  }
  rt.Run(50, kStep);
  for (size_t i = 0; i < objs.size(); ++i) {
    SCOPED_TRACE(cases[i].gravityScale);
    Vector3 p = objs[i]->transform().position();
    EXPECT_NEAR(p.y, cases[i].expectedY, 0.05f);
    EXPECT_FLOAT_EQ(p.x, static_cast<float>(i) * 3);
    EXPECT_NEAR(objs[i]->GetComponent<Rigidbody2D>()->velocity().y, -9.81f * cases[i].gravityScale, 0.01f);
    // The query finds it where it fell to.
    EXPECT_EQ(At({p.x, p.y}), objs[i]);
  }
}

TEST_F(RigidbodyTest, ForceAndTorqueActOverOneStepOnly) {
  physics.SetGravity({0, 0});
  const struct {
    float mass;
    Vector2 force;
  } cases[] = {{1, {8, 24}}, {2, {8, 24}}, {4, {-3, 0}}};  // lighter ones hit Box2D's spin limit
  std::vector<Rigidbody2D*> bodies;
  for (const auto& c : cases) {
    GameObject& go = Box("Crate", {static_cast<float>(bodies.size()) * 3, 0});
    Rigidbody2D& rb = Body(go, RigidbodyType2D::Dynamic);
    rb.SetMass(c.mass);
    rb.AddForce(c.force * 0.5f);  // forces add up until the step
    rb.AddForce(c.force * 0.5f);
    rb.AddTorque(360);
    bodies.push_back(&rb);
  }
  rt.Frame(kStep);
  std::vector<float> spin;
  for (size_t i = 0; i < bodies.size(); ++i) {
    SCOPED_TRACE(i);
    Vector2 v = bodies[i]->velocity();
    EXPECT_NEAR(v.x, cases[i].force.x / cases[i].mass * kStep, 1e-4f);
    EXPECT_NEAR(v.y, cases[i].force.y / cases[i].mass * kStep, 1e-4f);
    // A unit box has inertia m / 6: torque 360 for 0.02 s gives 43.2 rad/s over m.
    EXPECT_NEAR(bodies[i]->angularVelocity() * kDeg2Rad, 43.2f / cases[i].mass, 0.05f / cases[i].mass);
    spin.push_back(bodies[i]->angularVelocity());
  }
  rt.Frame(kStep);
  for (size_t i = 0; i < bodies.size(); ++i) {
    // Nothing more was added: the velocity holds and the spin only decays by the drag.
    EXPECT_NEAR(bodies[i]->velocity().x, cases[i].force.x / cases[i].mass * kStep, 1e-4f);
    EXPECT_LE(bodies[i]->angularVelocity(), spin[i]);
    EXPECT_GT(bodies[i]->angularVelocity(), spin[i] * 0.99f);
    // Counter-clockwise is a growing z angle.
    float z = bodies[i]->transform().eulerAngles().z;
    EXPECT_NEAR(z, spin[i] * kStep * 2, 1.0f);
  }
}

TEST_F(RigidbodyTest, KinematicBodiesIgnoreForceUntilMadeDynamic) {
  GameObject& go = Box("Star", {0, 0});
  Rigidbody2D& rb = Body(go, RigidbodyType2D::Kinematic);
  rt.Frame(kStep);
  rb.AddForce({8, 24});
  rb.AddTorque(360);
  rt.Run(10, kStep);
  EXPECT_EQ(go.transform().position(), (Vector3{0, 0, 0}));
  EXPECT_EQ(go.transform().eulerAngles().z, 0.0f);
  EXPECT_EQ(rb.velocity(), (Vector2{0, 0}));
  EXPECT_TRUE(rb.isKinematic());

  rb.SetIsKinematic(false);
  EXPECT_EQ(rb.bodyType(), RigidbodyType2D::Dynamic);
  rb.AddForce({8, 24});
  rb.AddTorque(360);
  rt.Frame(kStep);
  EXPECT_NEAR(rb.velocity().x, 0.16f, 1e-4f);
  EXPECT_GT(rb.angularVelocity(), 0.0f);
  EXPECT_GT(go.transform().position().x, 0.0f);
  EXPECT_GT(go.transform().eulerAngles().z, 0.0f);
}

TEST_F(RigidbodyTest, KinematicAndStaticBodiesFollowTheirTransforms) {
  GameObject& kin = Box("Kinematic", {0, 0});
  Rigidbody2D& rb = Body(kin, RigidbodyType2D::Kinematic);
  GameObject& fixed = Box("Static", {0, 10});
  Body(fixed, RigidbodyType2D::Static);
  for (int i = 1; i <= 5; ++i) {
    kin.transform().SetPosition({static_cast<float>(i), 0, 0});
    fixed.transform().SetLocalEulerAngles({0, 0, 90});
    rt.Frame(kStep);
  }
  EXPECT_EQ(kin.transform().position(), (Vector3{5, 0, 0}));
  EXPECT_EQ(At({5, 0}), &kin);
  EXPECT_EQ(At({0, 10}), &fixed);

  // A kinematic body with a velocity moves itself, and the transform follows.
  rb.SetVelocity({1, 0});
  rt.Run(50, kStep);
  EXPECT_NEAR(kin.transform().position().x, 6.0f, 1e-3f);
}

// A crowd of kinematic creatures costs the world nothing while none of them can move itself:
// they sleep from the start, and wake when given a velocity or when a dynamic body needs them.
TEST_F(RigidbodyTest, BodiesThatCannotMoveThemselvesSleepUntilSomethingNeedsThem) {
  auto awake = [&](GameObject& go) {
    for (b2Body* b = physics.WorldOf(rt.activeScene())->GetBodyList(); b; b = b->GetNext())
      if (reinterpret_cast<Rigidbody2D*>(b->GetUserData().pointer) == go.GetComponent<Rigidbody2D>())
        return b->IsAwake();
    ADD_FAILURE() << go.name() << " has no body";
    return false;
  };
  GameObject& still = Box("Still", {0, 0});
  Body(still, RigidbodyType2D::Kinematic);
  GameObject& walker = Box("Walker", {5, 0});
  Rigidbody2D& walking = Body(walker, RigidbodyType2D::Kinematic);
  rt.Frame(kStep);
  EXPECT_FALSE(awake(still));
  EXPECT_FALSE(awake(walker));

  walking.SetVelocity({1, 0});
  rt.Run(50, kStep);
  EXPECT_TRUE(awake(walker));
  EXPECT_NEAR(walker.transform().position().x, 6.0f, 1e-3f);
  walking.SetVelocity({0, 0});
  rt.Run(10, kStep);
  EXPECT_NEAR(walker.transform().position().x, 6.0f, 1e-3f) << "stopped where it was";

  // A crate dropped on the sleeping one lands on it.
  still.GetComponent<BoxCollider2D>()->SetSize({4, 1});
  GameObject& crate = Box("Crate", {0, 3});
  Body(crate, RigidbodyType2D::Dynamic);
  rt.Run(120, kStep);
  EXPECT_NEAR(crate.transform().position().y, 1.0f, 0.03f);
}

TEST_F(RigidbodyTest, ADynamicBodyCarriesTheCollidersOfItsChildren) {
  GameObject& parent = rt.CreateObject("Parent");
  Rigidbody2D& rb = Body(parent, RigidbodyType2D::Dynamic);
  GameObject& child = Box("Child", {2, 0}, &parent);
  rt.Run(50, kStep);
  float y = parent.transform().position().y;
  EXPECT_LT(y, -4.5f);
  EXPECT_EQ(At({2, y}), &child);
  EXPECT_EQ(child.GetComponent<BoxCollider2D>()->attachedRigidbody(), &rb);
}

TEST_F(RigidbodyTest, CollidersMoveBetweenTheirOwnBodyAndARigidbody) {
  GameObject& go = Box("Crate", {0, 0});
  auto* box = go.GetComponent<BoxCollider2D>();
  rt.Frame(kStep);
  EXPECT_EQ(box->attachedRigidbody(), nullptr);

  // A body added later takes the collider, and it falls with it.
  Rigidbody2D& rb = Body(go, RigidbodyType2D::Dynamic);
  rt.Run(10, kStep);
  EXPECT_EQ(box->attachedRigidbody(), &rb);
  float y = go.transform().position().y;
  EXPECT_LT(y, -0.1f);

  // Disabled, the body counts as absent: the collider stays in place, found by the query.
  rb.SetEnabled(false);
  rt.Run(10, kStep);
  EXPECT_EQ(go.transform().position().y, y);
  EXPECT_EQ(box->attachedRigidbody(), nullptr);
  EXPECT_EQ(At({0, y}), &go);

  // Re-enabled it keeps its velocity; destroyed, the collider stands alone again.
  rb.SetEnabled(true);
  rt.Frame(kStep);
  EXPECT_LT(go.transform().position().y, y);
  rt.DestroyImmediate(&rb);
  y = go.transform().position().y;
  rt.Run(10, kStep);
  EXPECT_EQ(go.transform().position().y, y);
  EXPECT_EQ(At({0, y}), &go);
}

TEST_F(RigidbodyTest, TeleportingADynamicBodyMovesIt) {
  GameObject& go = Box("Crate", {0, 0});
  Body(go, RigidbodyType2D::Dynamic);
  rt.Run(5, kStep);
  go.transform().SetPosition({20, 20, 0});
  rt.Frame(kStep);
  EXPECT_NEAR(go.transform().position().x, 20.0f, 1e-4f);
  EXPECT_LT(go.transform().position().y, 20.0f);
  EXPECT_GT(go.transform().position().y, 19.9f);
}

TEST_F(RigidbodyTest, ABoxRestsOnAStaticCollider) {
  GameObject& floor = Box("Floor", {0, -2});
  floor.GetComponent<BoxCollider2D>()->SetSize({20, 1});
  GameObject& crate = Box("Crate", {0, 0});
  Body(crate, RigidbodyType2D::Dynamic);
  rt.Run(120, kStep);
  // The floor's top is at -1.5; the crate's centre half a unit above (Box2D keeps a thin skin).
  EXPECT_NEAR(crate.transform().position().y, -1.0f, 0.03f);
}

// Bodies that are not dynamic are moved in the world only while something there can hit them;
// whatever arrives later must meet them where their objects are now.
TEST_F(RigidbodyTest, ShapesMovedWhileNothingCouldHitThemAreWhereTheirObjectsAre) {
  GameObject& shelf = Box("Shelf", {0, 20});
  shelf.GetComponent<BoxCollider2D>()->SetSize({20, 1});
  Body(shelf, RigidbodyType2D::Kinematic);
  GameObject& floor = Box("Floor", {0, 30});
  floor.GetComponent<BoxCollider2D>()->SetSize({20, 1});
  rt.Run(5, kStep);
  shelf.transform().SetPosition({0, -2, 0});  // both moved with no dynamic body about
  floor.transform().SetPosition({0, -6, 0});
  rt.Run(5, kStep);
  EXPECT_EQ(At({3, -2}), &shelf);
  EXPECT_EQ(At({3, -6}), &floor);
  EXPECT_EQ(At({3, 20}), nullptr);
  EXPECT_EQ(&Physics2D::Raycast(rt, {3, 10}, {0, -1}).collider->gameObject(), &shelf);

  GameObject& crate = Box("Crate", {0, 0});
  Body(crate, RigidbodyType2D::Dynamic);
  rt.Run(120, kStep);
  EXPECT_NEAR(crate.transform().position().y, -1.0f, 0.03f) << "lands on the shelf where it is now";

  // With nothing dynamic about again, a kinematic body moved, then let go, falls from where its
  // object is, past the shelf that went away meanwhile.
  rt.DestroyImmediate(&crate);
  GameObject& star = Box("Star", {5, 40});
  Rigidbody2D& rb = Body(star, RigidbodyType2D::Kinematic);
  rt.Run(5, kStep);
  shelf.transform().SetPosition({0, 50, 0});
  rt.Run(2, kStep);
  star.transform().SetPosition({-5, 3, 0});
  rt.Run(1, kStep);
  rb.SetBodyType(RigidbodyType2D::Dynamic);
  rt.Run(120, kStep);
  EXPECT_NEAR(star.transform().position().x, -5.0f, 0.03f);
  EXPECT_NEAR(star.transform().position().y, -5.0f, 0.03f) << "rests on the floor";
}

// The same for a body whose shape hangs on a child, and for one kept across loads while
// nothing at all moved: each is found in its place and its world at the next step.
TEST_F(RigidbodyTest, BodiesThatWaitedWhileNothingCouldHitThemAreInPlaceWhenSomethingCan) {
  GameObject& cart = rt.CreateObject("Cart");
  Body(cart, RigidbodyType2D::Kinematic);
  GameObject& deck = Box("Deck", {0, 0}, &cart);
  deck.GetComponent<BoxCollider2D>()->SetSize({20, 1});
  GameObject& keeper = Box("Keeper", {0, 40});
  Body(keeper, RigidbodyType2D::Static);
  rt.Run(5, kStep);
  cart.transform().SetPosition({0, -2, 0});
  rt.Run(5, kStep);
  rt.DontDestroyOnLoad(keeper);
  EXPECT_EQ(At({0, 40}), &keeper) << "a tap in between";
  rt.Frame(kStep);
  ASSERT_NE(physics.WorldOf(rt.persistentScene()), nullptr);
  EXPECT_EQ(physics.WorldOf(rt.persistentScene())->GetBodyCount(), 1);

  // Moved off the numbers while it waited, it is reported as any other body is.
  LogCapture log;
  cart.transform().SetPosition({std::nanf(""), 0, 0});
  rt.Frame(kStep);
  EXPECT_TRUE(
      log.Contains(LogLevel::Warning, "Rigidbody2D on \"Cart\": its position or rotation is not a number"));
  cart.transform().SetPosition({0, -2, 0});

  GameObject& crate = Box("Crate", {0, 0});
  Body(crate, RigidbodyType2D::Dynamic);
  rt.Run(120, kStep);
  EXPECT_NEAR(crate.transform().position().y, -1.0f, 0.03f) << "lands on the deck where it is now";
}

TEST_F(RigidbodyTest, BadSettingsAreReportedAndReplaced) {
  GameObject& go = Box("Crate", {0, 0});
  Rigidbody2D& rb = Body(go, RigidbodyType2D::Dynamic);
  LogCapture log;
  rb.SetMass(0);
  EXPECT_EQ(rb.mass(), Rigidbody2D::kMinMass);
  rb.SetLinearDrag(-1);
  EXPECT_EQ(rb.linearDrag(), 0.0f);
  rb.SetBodyType(static_cast<RigidbodyType2D>(7));
  EXPECT_EQ(rb.bodyType(), RigidbodyType2D::Dynamic);
  rb.AddForce({std::nanf(""), 0});
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Rigidbody2D on \"Crate\": mass 0"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "linearDrag -1"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "unknown bodyType 7"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "AddForce(nan"));
  rt.Frame(kStep);
  EXPECT_TRUE(std::isfinite(go.transform().position().y));
}

}  // namespace
