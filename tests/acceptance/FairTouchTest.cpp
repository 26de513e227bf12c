// Touches on the real play screen mean what the player meant: a press on the heads-up display or
// a dialog never squashes what crawls beneath it, a drag from the open floor still does, a quick
// click does not leave the pointer held, and a new creature never shows at the centre first.
#include <gtest/gtest.h>

#include <string>

#include "acceptance/PlayRun.hpp"

namespace {

using namespace PlayRun;

// A level with wanted and unwanted bugs on four paths, well under way after 7 s.
const std::vector<std::string> kLevel6{"--level", "6"};

// UI elements of the play screen that take touches, each tapped with a decoy right under it.
// The bang goes last: it squashes wanted bugs on its own.
const char* const kWidgets[] = {
    "Canvas/BoosterBar/TimePause",
    "Canvas/BoosterBar/ExtraLife",
    "Canvas/BoosterBar/FreeReward/RewardButton",  // not pressable while its countdown is off
    "Canvas/HUD/TopBar/PauseButton",
    "Canvas/BoosterBar/Bang",
};

std::string Point(double x, double y) { return "[" + std::to_string(x) + ", " + std::to_string(y) + "]"; }

TEST(FairTouch, ATapOnTheDisplayOrADialogNeverSquashesTheBugUnderIt) {
  TempDir dir("fair_ui");
  std::string script = R"([{"wait": 7}, {"dump": "GameManager"},)";
  for (const char* w : kWidgets) {
    script += R"({"creature": "decoy", "to": ")" + std::string(w) + R"("}, {"tap": ")" + w +
              R"("}, {"wait": 0.2}, {"dump": "GameManager"},)";
    // The pause dialog's own button, over another decoy, plays on.
    if (std::string(w).ends_with("PauseButton"))
      script += R"({"wait": 0.5}, {"creature": "decoy", "to": "Canvas/PauseDialog/YesButton"},
                   {"tap": "Canvas/PauseDialog/YesButton"}, {"wait": 0.2}, {"dump": "GameManager"},)";
  }
  script += R"({"dump": "Canvas/BlackArea"}])";
  RunResult r = RunScript(dir, script, kLevel6);
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  EXPECT_TRUE(r.Named("error").empty()) << r.out;

  const auto moved = r.Named("creature");
  ASSERT_EQ(moved.size(), std::size(kWidgets) + 1);
  for (const auto& m : moved) EXPECT_FALSE(m["isTarget"].get<bool>()) << m.dump();
  const auto lives = GameField(r, "currentLives");
  const auto running = GameField(r, "isRunning");
  ASSERT_EQ(lives.size(), std::size(kWidgets) + 2);
  for (size_t i = 0; i < lives.size(); ++i) EXPECT_EQ(lives[i], lives[0]) << "after tap " << i;
  EXPECT_EQ(running.back(), true) << "play goes on: the pause dialog's resume was pressed";
  EXPECT_TRUE(r.Logs("You have no lives").empty());
}

// Where a widget's centre is in world units, from its dump's world rectangle.
std::pair<double, double> Centre(const json& dump) {
  const json& rect = dump["worldRect"];
  return {(rect[0].get<double>() + rect[2].get<double>()) / 2,
          (rect[1].get<double>() + rect[3].get<double>()) / 2};
}

TEST(FairTouch, AQuickClickReleasesADragFromTheFloorSquashesUnderTheDisplay) {
  // Where the extra-life booster is, for a drag that ends on it.
  TempDir probe("fair_probe");
  RunResult where = RunScript(probe, R"([{"wait": 0.5}, {"dump": "Canvas/BoosterBar/ExtraLife"}])", kLevel6);
  ASSERT_EQ(where.status, 0) << where.err;
  const auto boosters = Dumps(where, "Canvas/BoosterBar/ExtraLife");
  ASSERT_EQ(boosters.size(), 1u);
  const auto [bx, by] = Centre(boosters[0]);

  TempDir dir("fair_floor");
  RunResult r = RunScript(dir,
                          R"([
    {"wait": 7},
    {"dump": "GameManager"},
    {"creature": "decoy", "to": [-3, -1]},
    {"click": [-3, 2]},
    {"move": [-3, 1]}, {"move": [-3, 0]}, {"move": [-3, -1]}, {"move": [-3, -1.5]},
    {"dump": "GameManager"},
    {"creature": "target", "to": [-3, 3]},
    {"click": [-3, 3]},
    {"wait": 0.1},
    {"dump": "GameManager"},
    {"creature": "target", "to": "Canvas/BoosterBar/ExtraLife"},
    {"drag": [)" + Point(bx, by + 3) +
                              ", " + Point(bx, by) + R"(], "seconds": 0.3},
    {"wait": 0.1},
    {"dump": "GameManager"}
  ])",
                          kLevel6);
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  EXPECT_TRUE(r.Named("error").empty()) << r.out;
  const auto lives = GameField(r, "currentLives");
  const auto score = GameField(r, "levelScore");
  ASSERT_EQ(lives.size(), 4u);
  EXPECT_EQ(lives[1], lives[0]) << "moving on after a quick click squashes nothing";
  EXPECT_EQ(score[1], score[0]);
  EXPECT_EQ(score[2].get<int>(), score[1].get<int>() + 10) << "a one-frame click still squashes";
  EXPECT_EQ(score[3].get<int>(), score[2].get<int>() + 10)
      << "a drag from the floor squashes under the display";
  EXPECT_EQ(lives[3], lives[0]);
}

TEST(FairTouch, ANewBugIsNeverDrawnAtTheCentre) {
  TempDir dir("fair_spawn");
  // Every frame from just before play opens through the first waves: where each bug is drawn.
  std::string script = R"([{"wait": 3.9},)";
  for (int i = 0; i < 360; ++i) script += R"({"frames": 1}, {"find": "PathObject"},)";
  script += R"({"frames": 1}])";
  RunResult r = RunScript(dir, script, kLevel6);
  ASSERT_EQ(r.status, 0) << r.err;
  size_t seen = 0;
  for (const auto& f : r.Named("find"))
    for (const auto& o : f["objects"]) {
      const std::string path = o["path"];
      if (!path.starts_with("GroundObjects/") && !path.starts_with("FlyObjects/")) continue;
      ++seen;
      const double x = o["position"][0], y = o["position"][1];
      EXPECT_FALSE(std::abs(x) < 1e-4 && std::abs(y) < 1e-4)
          << path << " at the centre, frame " << f["frame"];
    }
  EXPECT_GT(seen, 100u) << "bugs were spawned and looked at";
}

}  // namespace
