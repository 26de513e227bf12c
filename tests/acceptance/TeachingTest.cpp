// Teaching on the real play screen: the hand on a first level 1 until the first squash, the line
// after the first wrong squash of the early levels, each given once per player and given again
// after a game reset; neither keeps a touch from the creature under it.
#include <gtest/gtest.h>

#include <cmath>

#include "acceptance/GameRun.hpp"
#include "engine/ui/Text.hpp"
#include "game/play/Teaching.hpp"
#include "utility/DataManager.hpp"

namespace {

using namespace GameRun;
using Swatfall::Game::PathObject;
using Swatfall::Game::Teaching;

/// What the lessons show now, and whether the hand's fingertip rests on a wanted creature.
json TeachingState(Engine::Runtime& rt) {
  auto* teaching = rt.FindObjectOfType<Teaching>();
  if (!teaching) return nullptr;
  json v{{"squash", teaching->TeachesSquash()},
         {"spare", teaching->TeachesSpare()},
         {"hand", teaching->HandShown()},
         {"line", teaching->LineShown() ? teaching->lineText->text() : ""},
         {"onWanted", false}};
  if (!teaching->HandShown()) return v;
  const Engine::Vector3 tip = teaching->hand->transform().position();
  for (const auto& ref : Swatfall::Game::Paths::instance->pathObjectPool()) {
    const PathObject* po = ref.get();
    if (!po || !po->isTarget) continue;
    const Engine::Vector3 p = po->transform().position();
    if (std::hypot(tip.x - teaching->handOffset.x - p.x, tip.y - teaching->handOffset.y - p.y) < 0.05f)
      v["onWanted"] = true;
  }
  return v;
}

struct TeachingTest : ::testing::Test {
  DriverTestSupport::TempDir data{"teaching"};

  void SetUp() override {
    Probes()["teaching"] = TeachingState;
    Probes()["reset"] = [](Engine::Runtime&) {
      Swatfall::Utility::DataManager::ResetGame();
      return json(true);
    };
  }
  /// Plays `script` on level `level` with the store this test keeps between runs.
  std::vector<json> Run(int level, const std::string& script) {
    RunResult r =
        Play(script, {.scene = "Main", .args = {"--level", std::to_string(level)}, .setup = {}}, data.path);
    EXPECT_EQ(r.status, 0) << r.err << r.out;
    return ProbeValues(r, "teaching");
  }
};

const char* const kSquashLine = "Tap the bug under the hand to squash it!";
const char* const kSpareLine = "Oops! Spare the other bugs: each one costs a life.";

TEST_F(TeachingTest, TheHandPointsAtAWantedCreatureOfAFirstLevelOneUntilTheFirstSquash) {
  std::vector<json> seen = Run(1, R"([
    {"wait": 1.5}, {"probe": "teaching"}, {"wait": 5}, {"probe": "teaching"},
    {"squash": "target"}, {"wait": 0.2}, {"probe": "teaching"}
  ])");
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_FALSE(seen[0]["hand"]) << "nothing while the targets dialog shows: " << seen[0];
  EXPECT_EQ(seen[0]["line"], "");
  EXPECT_TRUE(seen[1]["hand"]) << seen[1];
  EXPECT_TRUE(seen[1]["onWanted"]) << seen[1];
  EXPECT_EQ(seen[1]["line"], kSquashLine);
  EXPECT_FALSE(seen[2]["squash"]) << "the squash under the hand landed: " << seen[2];
  EXPECT_FALSE(seen[2]["hand"]);
  EXPECT_EQ(seen[2]["line"], "");

  // Remembered: the next level 1 teaches nothing; a game reset forgets it.
  seen = Run(1, R"([{"wait": 4.6}, {"probe": "teaching"}, {"probe": "reset"}])");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FALSE(seen[0]["hand"]) << seen[0];
  EXPECT_EQ(seen[0]["line"], "");
  seen = Run(1, R"([{"wait": 6.5}, {"probe": "teaching"}])");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_TRUE(seen[0]["hand"]) << seen[0];
  EXPECT_EQ(seen[0]["line"], kSquashLine);
}

TEST_F(TeachingTest, TheFirstWrongSquashOfTheEarlyLevelsGetsOneLine) {
  // Level 2: no hand; the first wrong squash shows the line for four seconds, the second none.
  std::vector<json> seen = Run(2, R"([
    {"wait": 4.6}, {"probe": "teaching"},
    {"squash": "wrong"}, {"wait": 0.2}, {"probe": "teaching"},
    {"wait": 4.2}, {"probe": "teaching"},
    {"squash": "wrong"}, {"wait": 0.2}, {"probe": "teaching"}
  ])");
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_FALSE(seen[0]["hand"]) << seen[0];
  EXPECT_EQ(seen[0]["line"], "");
  EXPECT_EQ(seen[1]["line"], kSpareLine);
  EXPECT_EQ(seen[2]["line"], "") << "gone after its four seconds";
  EXPECT_EQ(seen[3]["line"], "") << "given once";

  // Remembered on level 3 too.
  seen = Run(3, R"([{"wait": 4.6}, {"squash": "wrong"}, {"wait": 0.2}, {"probe": "teaching"}])");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0]["line"], "") << seen[0];
}

TEST_F(TeachingTest, PastTheEarlyLevelsAWrongSquashTeachesNothing) {
  std::vector<json> seen =
      Run(4, R"([{"wait": 4.6}, {"squash": "wrong"}, {"wait": 0.2}, {"probe": "teaching"}])");
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FALSE(seen[0]["spare"]) << seen[0];
  EXPECT_EQ(seen[0]["line"], "");
}

}  // namespace
