// Transform::version and the world matrices cached on it: every change above a transform must
// reach it, however deep, and a transform nobody touched keeps its version.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObjectCore.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Transform.hpp"
#include "support/TestPaths.hpp"

using namespace Engine;

namespace {

class TransformVersion : public ::testing::Test {
 protected:
  Runtime rt{TestPaths::Data("/content")};
  std::vector<GameObject*> chain;  // chain[i + 1] is the child of chain[i], each 1 unit right

  void SetUp() override {
    rt.NewScene("Versions");
    GameObject* parent = nullptr;
    for (int i = 0; i < 8; ++i) {
      parent = &rt.CreateObject("N" + std::to_string(i), parent);
      parent->transform().SetLocalPosition({1, 0, 0});
    }
    for (GameObject* g = parent; g; g = g->parent()) chain.insert(chain.begin(), g);
  }
  Transform& leaf() { return chain.back()->transform(); }
  Transform& at(int i) { return chain[static_cast<size_t>(i)]->transform(); }
};

TEST_F(TransformVersion, ChangesAboveReachTheLeafAndNothingElseMovesIt) {
  EXPECT_FLOAT_EQ(leaf().position().x, 8.0f);
  const auto v0 = leaf().version();
  EXPECT_EQ(leaf().version(), v0) << "asked again with no change";
  at(6).version();  // a sibling branch's question must not hide the change below
  rt.CreateObject("Elsewhere").transform().SetLocalPosition({5, 0, 0});
  EXPECT_EQ(leaf().version(), v0) << "a transform outside the chain moved";

  at(2).SetLocalPosition({3, 0, 0});
  const auto v1 = leaf().version();
  EXPECT_GT(v1, v0);
  EXPECT_FLOAT_EQ(leaf().position().x, 10.0f);
  // Two changes before the next question: the later one must still count.
  at(5).SetLocalPosition({2, 0, 0});
  at(1).SetLocalPosition({0, 0, 0});
  EXPECT_GT(leaf().version(), v1);
  EXPECT_FLOAT_EQ(leaf().position().x, 10.0f);
  EXPECT_EQ(leaf().version(), at(7).version());
  EXPECT_GE(at(7).version(), at(1).version());
}

TEST_F(TransformVersion, ReparentingAndDetachingReachTheMovedSubtree) {
  EXPECT_FLOAT_EQ(leaf().position().x, 8.0f);
  GameObject& other = rt.CreateObject("Other");
  other.transform().SetLocalPosition({100, 0, 0});
  const auto before = leaf().version();
  at(5).SetParent(&other.transform(), false);  // chain[5..7] now hang off Other
  EXPECT_GT(leaf().version(), before);
  EXPECT_FLOAT_EQ(leaf().position().x, 103.0f);
  other.transform().SetLocalPosition({200, 0, 0});
  EXPECT_FLOAT_EQ(leaf().position().x, 203.0f);
  at(5).SetParent(nullptr, false);
  EXPECT_FLOAT_EQ(leaf().position().x, 3.0f);
  at(4).SetLocalPosition({9, 0, 0});  // the old chain no longer moves the leaf
  EXPECT_FLOAT_EQ(leaf().position().x, 3.0f);
}

}  // namespace
