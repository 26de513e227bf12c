// The point query: the shape of boxes in the world, the pick of the one drawn on top, what is
// never found, and that it sees transforms and sizes changed since the last physics step.
#include <gtest/gtest.h>

#include "PhysicsTestSupport.hpp"
#include "engine/platform/Log.hpp"
#include "support/TestPaths.hpp"

namespace {

using namespace Engine;
using PhysicsTest::PhysicsFixture;
using PhysicsTest::TestSprite;

using PointQueryTest = PhysicsFixture;

TEST_F(PointQueryTest, FindsBoxesByTheirPlaceRotationScaleAndOffset) {
  const struct {
    const char* name;
    Vector2 position;
    float rotation;
    Vector2 scale, size, offset;
    std::vector<Vector2> inside, outside;
  } cases[] = {
      {"plain", {2, 3}, 0, {1, 1}, {1, 1}, {}, {{2, 3}, {2.45f, 3.45f}}, {{2.55f, 3}, {2, 2.45f}, {0, 0}}},
      // A thin bar turned 45 degrees covers the diagonal, not the x axis.
      {"rotated", {0, 0}, 45, {1, 1}, {3, 0.2f}, {}, {{0.6f, 0.6f}, {-0.9f, -0.9f}}, {{1.2f, 0}, {0, 1.2f}}},
      {"scaled", {0, 0}, 0, {3, 0.5f}, {1, 1}, {}, {{1.45f, 0}, {-1.45f, 0.2f}}, {{1.55f, 0}, {0, 0.3f}}},
      {"mirrored", {0, 0}, 0, {-2, 1}, {1, 1}, {}, {{0.95f, 0}, {-0.95f, 0}}, {{1.05f, 0}}},
      {"offset", {0, 0}, 0, {1, 1}, {1, 1}, {1, 0}, {{1.45f, 0}, {0.55f, 0}}, {{0.45f, 0}, {0, 0}}},
      // The offset is in local space: scaled and turned with the object.
      {"offset scaled and turned", {1, 1}, 90, {2, 2}, {1, 1}, {1, 0}, {{1, 3}, {1, 3.9f}}, {{3, 1}, {1, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rt.NewScene(c.name);
    GameObject& go = Box("Box", c.position);
    go.transform().SetLocalEulerAngles({0, 0, c.rotation});
    go.transform().SetLocalScale({c.scale.x, c.scale.y, 1});
    auto* box = go.GetComponent<BoxCollider2D>();
    box->SetSize(c.size);
    box->SetOffset(c.offset);
    for (Vector2 p : c.inside) EXPECT_EQ(At(p), &go) << "at " << p.x << ", " << p.y;
    for (Vector2 p : c.outside) EXPECT_EQ(At(p), nullptr) << "at " << p.x << ", " << p.y;
  }
}

TEST_F(PointQueryTest, ChildCollidersSitWhereTheirParentsPutThem) {
  // Under a kinematic body (a shape of the parent's body) and under a plain object (a body of
  // its own); both parents turned 90 degrees, so the child's local (1, 0) points up.
  GameObject& withBody = rt.CreateObject("WithBody");
  Body(withBody, RigidbodyType2D::Kinematic);
  GameObject& plain = rt.CreateObject("Plain");
  plain.transform().SetLocalPosition({10, 0, 0});
  for (GameObject* parent : {&withBody, &plain}) parent->transform().SetLocalEulerAngles({0, 0, 90});
  GameObject& a = Box("A", {1, 0}, &withBody);
  GameObject& b = Box("B", {1, 0}, &plain);
  EXPECT_EQ(a.GetComponent<BoxCollider2D>()->attachedRigidbody(), withBody.GetComponent<Rigidbody2D>());
  EXPECT_EQ(b.GetComponent<BoxCollider2D>()->attachedRigidbody(), nullptr);
  EXPECT_EQ(At({0, 1}), &a);
  EXPECT_EQ(At({10, 1}), &b);
  EXPECT_EQ(At({1, 0}), nullptr);
  EXPECT_EQ(At({11, 0}), nullptr);

  // A turned child under a stretched parent is stretched along the parent's axes, not its own.
  GameObject& stretched = rt.CreateObject("Stretched");
  stretched.transform().SetLocalPosition({20, 0, 0});
  stretched.transform().SetLocalScale({2, 1, 1});
  GameObject& turned = Box("Turned", {0, 0}, &stretched);
  turned.transform().SetLocalEulerAngles({0, 0, 90});
  EXPECT_EQ(At({20.9f, 0}), &turned);
  EXPECT_EQ(At({20, 0.7f}), nullptr);

  // Moving the parents moves the children, and their query results, at once.
  withBody.transform().SetLocalPosition({0, -5, 0});
  plain.transform().SetLocalEulerAngles({0, 0, 180});
  EXPECT_EQ(At({0, -4}), &a);
  EXPECT_EQ(At({9, 0}), &b);
  EXPECT_EQ(At({0, 1}), nullptr);
  EXPECT_EQ(At({10, 1}), nullptr);
}

TEST_F(PointQueryTest, PicksTheColliderDrawnOnTop) {
  struct Look {
    bool drawn;
    const char* layer;
    int order;
  };
  const struct {
    const char* name;
    std::vector<Look> boxes;  // in tree order
    size_t top;
  } cases[] = {
      {"higher order in layer", {{true, "Default", 5}, {true, "Default", 1}}, 0},
      {"higher sorting layer beats order", {{true, "Effects", 0}, {true, "Default", 9}}, 0},
      {"equal keys: later in the tree",
       {{true, "Default", 0}, {true, "Default", 0}, {true, "Default", 0}},
       2},
      {"drawn beats undrawn, even later ones", {{false, "", 0}, {true, "Background", -5}, {false, "", 0}}, 1},
      {"none drawn: later in the tree", {{false, "", 0}, {false, "", 0}}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    rt.NewScene(c.name);
    std::vector<GameObject*> objs;
    for (const Look& look : c.boxes) {
      GameObject& go = Box("Box", {0.1f * objs.size(), 0});
      if (look.drawn) {
        auto& r = go.AddComponent<TestSprite>();
        r.SetSortingLayerName(look.layer);
        r.sortingOrder = look.order;
      }
      objs.push_back(&go);
    }
    EXPECT_EQ(At({0.3f, 0.2f}), objs[c.top]);
  }
}

TEST_F(PointQueryTest, ARendererOnAChildCountsForItsObject) {
  GameObject& back = Box("Back", {0, 0});
  back.AddComponent<TestSprite>().sortingOrder = 1;
  GameObject& front = Box("Front", {0, 0});
  GameObject& picture = rt.CreateObject("Picture", &front);
  picture.AddComponent<TestSprite>().sortingOrder = 2;
  EXPECT_EQ(At({0, 0}), &front);
  picture.GetComponent<TestSprite>()->sortingOrder = 0;
  EXPECT_EQ(At({0, 0}), &back);
}

TEST_F(PointQueryTest, NeverFindsDisabledInactiveOrDestroyedColliders) {
  GameObject& under = Box("Under", {0, 0});
  GameObject& holder = rt.CreateObject("Holder");
  GameObject& over = Box("Over", {0, 0}, &holder);
  auto* box = over.GetComponent<BoxCollider2D>();
  rt.Frame(0.02);
  ASSERT_EQ(At({0, 0}), &over);

  box->SetEnabled(false);
  EXPECT_EQ(At({0, 0}), &under);
  EXPECT_FALSE(box->inWorld());
  box->SetEnabled(true);
  EXPECT_EQ(At({0, 0}), &over);

  holder.SetActive(false);  // a parent, so the collider's object is inactive in the hierarchy
  EXPECT_EQ(At({0, 0}), &under);
  rt.Frame(0.02);
  EXPECT_EQ(At({0, 0}), &under);
  holder.SetActive(true);
  EXPECT_EQ(At({0, 0}), &over);

  rt.Destroy(box);
  rt.Frame(0.02);
  EXPECT_EQ(At({0, 0}), &under);
  rt.DestroyImmediate(&under);
  EXPECT_EQ(At({0, 0}), nullptr);
  rt.Frame(0.02);
  EXPECT_EQ(At({0, 0}), nullptr);
}

TEST_F(PointQueryTest, TriggersAreFound) {
  GameObject& go = Box("Trigger", {0, 0});
  go.GetComponent<BoxCollider2D>()->SetIsTrigger(true);
  rt.Frame(0.02);
  EXPECT_EQ(At({0.2f, 0}), &go);
}

TEST_F(PointQueryTest, SeesChangesMadeSinceTheLastStep) {
  // Creatures move in Update and are tapped in Update of the same frame: no step in between.
  GameObject& kinematic = Box("Kinematic", {0, 0});
  Body(kinematic, RigidbodyType2D::Kinematic);
  GameObject& loose = Box("Loose", {0, 5});
  rt.Frame(0.02);
  ASSERT_EQ(At({0, 0}), &kinematic);
  ASSERT_EQ(At({0, 5}), &loose);  // a query in a frame where nothing moved

  kinematic.transform().SetPosition({3, 0, 0});
  loose.transform().SetPosition({3, 5, 0});
  EXPECT_EQ(At({3, 0}), &kinematic);
  EXPECT_EQ(At({3, 5}), &loose);
  EXPECT_EQ(At({0, 0}), nullptr);
  EXPECT_EQ(At({0, 5}), nullptr);

  // Size, offset and scale changes, with nothing else moving in between.
  auto* box = kinematic.GetComponent<BoxCollider2D>();
  box->SetSize({4, 1});
  EXPECT_EQ(At({4.9f, 0}), &kinematic);
  box->SetOffset({0, 2});
  EXPECT_EQ(At({4.9f, 2}), &kinematic);
  EXPECT_EQ(At({4.9f, 0}), nullptr);
  kinematic.transform().SetLocalScale({0.5f, 0.5f, 1});
  EXPECT_EQ(At({3.9f, 1}), &kinematic);
  EXPECT_EQ(At({4.9f, 1}), nullptr);

  // Re-parenting puts a standalone collider under a body.
  loose.transform().SetParent(&kinematic.transform(), true);
  EXPECT_EQ(loose.GetComponent<BoxCollider2D>()->attachedRigidbody(), kinematic.GetComponent<Rigidbody2D>());
  EXPECT_EQ(At({3, 5}), &loose);
}

TEST_F(PointQueryTest, TooThinBoxesAreLeftOutWithAWarning) {
  GameObject& go = Box("Sliver", {0, 0});
  auto* box = go.GetComponent<BoxCollider2D>();
  LogCapture log;
  box->SetSize({0, 1});
  EXPECT_EQ(At({0, 0}), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "BoxCollider2D on \"Sliver\""));
  go.transform().SetLocalScale({1, 0.001f, 1});
  box->SetSize({1, 1});
  EXPECT_EQ(At({0, 0}), nullptr);  // thin after scaling
  go.transform().SetLocalScale({1, 1, 1});
  EXPECT_EQ(At({0, 0}), &go);
}

TEST_F(PointQueryTest, RaycastWithADirectionFindsTheFirstBoxAlongIt) {
  GameObject& near = Box("Near", {5, 0});
  Box("Far", {8, 0});
  RaycastHit2D hit = Physics2D::Raycast(rt, {0, 0}, {2, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(&hit.collider->gameObject(), &near);
  EXPECT_NEAR(hit.point.x, 4.5f, 1e-4f);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
  EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
  EXPECT_FALSE(Physics2D::Raycast(rt, {0, 0}, {1, 0}, 4.0f));
  EXPECT_FALSE(Physics2D::Raycast(rt, {0, 0}, {-1, 0}));

  // Zero direction, and rays that start inside: the collider containing the origin.
  RaycastHit2D inside = Physics2D::Raycast(rt, {5.2f, 0.1f}, {0, 0});
  ASSERT_TRUE(inside);
  EXPECT_EQ(&inside.collider->gameObject(), &near);
  EXPECT_EQ(inside.point, (Vector2{5.2f, 0.1f}));
  EXPECT_EQ(inside.distance, 0.0f);
  EXPECT_EQ(&Physics2D::Raycast(rt, {5.2f, 0}, {1, 0}).collider->gameObject(), &near);
  EXPECT_FALSE(Physics2D::Raycast(rt, {2, 0}, {0, 0}));
}

TEST(PointQueryWithoutPhysics, FindsNothing) {
  Runtime rt{TestPaths::Data("/content")};
  rt.NewScene("NoPhysics");
  rt.CreateObject("Box").AddComponent<BoxCollider2D>();
  rt.Frame(0.02);
  EXPECT_EQ(Physics2D::OverlapPoint(rt, {0, 0}), nullptr);
  EXPECT_FALSE(Physics2D::Raycast(rt, {0, 0}, {0, 0}));
}

}  // namespace
