/*
 * Checks which component a lookup by type returns: the first live match on the object, whether the
 * type comes from the registry or is found by a cast, and null when nothing fits. Empty component
 * types supply the matches, and the fixture gives each test its own Runtime with a fresh scene.
 * One test destroys components between lookups on a single object; the other searches a
 * four-object tree downwards and upwards, then switches a branch off.
 */
#include <gtest/gtest.h>

#include "engine/content/Registry.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "support/TestPaths.hpp"

using namespace Engine;

namespace {

// A registered base and derived pair, a derived type outside the registry, and an interface.
class LookupShape : public Component {};
class LookupCircle : public LookupShape {};
class LookupSquare : public LookupShape {};  // not registered: found through a cast
struct LookupTouchable {
  virtual ~LookupTouchable() = default;
};
class LookupButton : public Component, public LookupTouchable {};

ENGINE_REGISTER(LookupShape) {}
ENGINE_REGISTER(LookupCircle) { type.Base("LookupShape"); }
ENGINE_REGISTER(LookupButton) {}

struct GetComponentTest : ::testing::Test {
  Runtime rt{TestPaths::Data("/content")};
  void SetUp() override { rt.NewScene("Test"); }
};

TEST_F(GetComponentTest, FindsTheFirstLiveComponentOfTheTypeOrDerived) {
  GameObject& go = rt.CreateObject("A");
  auto& square = go.AddComponent<LookupSquare>();
  auto& circle = go.AddComponent<LookupCircle>();
  auto& button = go.AddComponent<LookupButton>();
  EXPECT_EQ(go.GetComponent<LookupShape>(), &square);  // unregistered, before the registered one
  EXPECT_EQ(go.GetComponent<LookupCircle>(), &circle);
  EXPECT_EQ(go.GetComponent<LookupSquare>(), &square);
  EXPECT_EQ(go.GetComponent<LookupTouchable>(), static_cast<LookupTouchable*>(&button));
  EXPECT_EQ(circle.GetComponent<LookupButton>(), &button);

  // The component is gone as soon as the call returns, so the next lookup passes on to the circle,
  // which is a LookupShape by inheritance.
  rt.DestroyImmediate(&square);
  EXPECT_EQ(go.GetComponent<LookupShape>(), &circle);
  EXPECT_EQ(go.GetComponent<LookupSquare>(), nullptr);
  rt.DestroyImmediate(&circle);
  EXPECT_EQ(go.GetComponent<LookupShape>(), nullptr);
  EXPECT_EQ(GetComponentOf<LookupButton>(&go), &button);
  EXPECT_EQ(GetComponentOf<LookupButton>(nullptr), nullptr);
}

TEST_F(GetComponentTest, ChildrenAndParentsAreSearchedInTreeOrder) {
  GameObject& root = rt.CreateObject("Root");
  GameObject& a = rt.CreateObject("A", &root);
  GameObject& b = rt.CreateObject("B", &root);
  GameObject& deep = rt.CreateObject("Deep", &a);
  auto& inDeep = deep.AddComponent<LookupCircle>();
  auto& inB = b.AddComponent<LookupCircle>();
  // Added last, yet expected first: {onRoot, inDeep, inB} follows the tree, parent before children
  // and A's subtree before B, not the order of creation.
  auto& onRoot = root.AddComponent<LookupShape>();
  EXPECT_EQ(root.GetComponentInChildren<LookupCircle>(), &inDeep);
  EXPECT_EQ(root.GetComponentInChildren<LookupShape>(), &onRoot);
  EXPECT_EQ(root.GetComponentsInChildren<LookupShape>(), (std::vector<LookupShape*>{&onRoot, &inDeep, &inB}));
  // Deep's own circle answers, so the upward search begins at the object itself.
  EXPECT_EQ(deep.GetComponentInParent<LookupShape>(), &inDeep);
  EXPECT_EQ(inDeep.GetComponentInParent<LookupButton>(), nullptr);

  // Deep goes inactive along with its parent A, leaving inB as the one active circle; passing true
  // counts both again.
  a.SetActive(false);
  EXPECT_EQ(root.GetComponentInChildren<LookupCircle>(), &inB);
  EXPECT_EQ(root.GetComponentInChildren<LookupCircle>(true), &inDeep);
  EXPECT_EQ(root.GetComponentsInChildren<LookupCircle>().size(), 1u);
  EXPECT_EQ(root.GetComponentsInChildren<LookupCircle>(true).size(), 2u);
}

}  // namespace
