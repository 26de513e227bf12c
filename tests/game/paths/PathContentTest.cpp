#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "engine/content/AssetDatabase.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "game/paths/Path.hpp"
#include "support/TestPaths.hpp"

namespace {

using namespace Engine;
using Swatfall::Game::Path;

// The game's own path templates: every one loads, builds its polyline, and lets its
// creatures enter and leave out of sight (the view is 11.25 x 20 units around the origin).
TEST(PathContent, EveryAuthoredPathEntersAndLeavesOffScreen) {
  Runtime rt(TestPaths::Content());
  rt.NewScene("Content");
  auto offScreen = [](Vector3 p) { return std::fabs(p.x) > 5.625f + 0.5f || std::fabs(p.y) > 10.0f + 0.5f; };
  int count = 0;
  for (const auto& e : std::filesystem::directory_iterator(TestPaths::Content("/templates/paths"))) {
    const std::string name = "paths/" + e.path().stem().string();
    SCOPED_TRACE(name);
    std::string err;
    GameObject* t = rt.assets().Template(name, &err);
    ASSERT_NE(t, nullptr) << err;
    Path* path = rt.Instantiate(*t, t->transform().position(), {})->GetComponent<Path>();
    ASSERT_NE(path, nullptr);
    const auto& line = path->GetBezierPoints();
    ASSERT_GE(line.size(), path->points.size());
    EXPECT_TRUE(offScreen(line.front()));
    EXPECT_TRUE(offScreen(line.back()));
    for (const Vector3& p : line) {  // no handle swings far out of the play field
      EXPECT_LT(std::fabs(p.x), 9.0f);
      EXPECT_LT(std::fabs(p.y), 13.0f);
    }
    // One-wave paths open a level: their wave must come at once, for random levels to hand
    // their creatures on while the level is still being played.
    if (path->instantiateMode == Path::InstantiateMode::ONE_SHOT) {
      EXPECT_LE(path->delayBeforeInsantiate, 1.0f);
    }
    EXPECT_GT(path->objectsSpeed, 0.0f);
    ++count;
  }
  EXPECT_GE(count, 12);
}

}  // namespace
