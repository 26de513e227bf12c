// The rescue dialogs keep their offers within a finger's reach: a player who loses the last life
// or lets the clock run out taps YES where it shows on the screen, and play resumes with the
// reward (a life back; time added).
#include <gtest/gtest.h>

#include "acceptance/GameRun.hpp"
#include "acceptance/PlayRun.hpp"
#include "engine/core/GameObject.hpp"
#include "game/play/GameManager.hpp"
#include "game/play/Timer.hpp"
#include "game/ui/Booster.hpp"
#include "game/ui/Dialog.hpp"

namespace {

using namespace GameRun;
using PlayRun::Scenes;
using Swatfall::Game::GameManager;
using Swatfall::Game::Timer;

json PlayState(Engine::Runtime& rt) {
  json v{{"dialogs", json::array()}};
  GameManager* gm = GameManager::instance.get();
  if (!gm) return v;
  v["running"] = gm->isRunning;
  v["lives"] = gm->currentLives;
  v["elapsed"] = Timer::instance ? Timer::instance->timeCounter : -1.0f;
  for (auto* d : rt.FindObjectsOfType<Swatfall::Game::Dialog>())
    if (d->visible) v["dialogs"].push_back(d->gameObject().name());
  if (Engine::GameObject* go = rt.FindAny("Canvas/BoosterBar/ExtraLife"))
    if (auto* booster = go->GetComponent<Swatfall::Game::Booster>()) v["extraLives"] = booster->GetValue();
  return v;
}

void RegisterProbes() {
  Probes()["play"] = PlayState;
  // Earlier mistakes have cost every life but one.
  Probes()["last life"] = [](Engine::Runtime&) {
    GameManager::instance->currentLives = 1;
    return json();
  };
  // Half a second of the level's time is left.
  Probes()["clock nearly out"] = [](Engine::Runtime&) {
    Timer::instance->timeCounter = static_cast<float>(Timer::instance->totalTime) - 0.5f;
    return json();
  };
}

struct RescueCase {
  const char* name;
  const char* dialog;
  std::string ending;    ///< play steps that end the level, each followed by a comma
  double rewardSeconds;  ///< how long the reward takes once YES is tapped (a 5 s video for time)
};

void PrintTo(const RescueCase& c, std::ostream* os) { *os << c.name; }

class RescueDialogTest : public ::testing::TestWithParam<RescueCase> {};

// Where YES shows on a 1080 x 1920 screen, in pixels from the lower left: a quarter of the
// way across and a little below the middle (the panel is 907 x 960 canvas pixels, centred).
constexpr const char* kYesOnScreen = R"({"tap": [340, 835], "space": "screen"})";

TEST_P(RescueDialogTest, YesTappedWhereItShowsGrantsTheRewardAndPlayGoesOn) {
  const RescueCase& c = GetParam();
  RegisterProbes();
  const std::string script = R"([{"wait": 4.5}, {"probe": "play"}, )" + c.ending + R"( {"wait": 1.5},
    {"probe": "play"}, )" + kYesOnScreen +
                             R"(, {"wait": )" + std::to_string(c.rewardSeconds) + R"(}, {"probe": "play"}])";
  RunResult r = Play(script, {.scene = "Main", .args = {"--level", "1", "--size", "1080x1920"}, .setup = {}});
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  const auto play = ProbeValues(r, "play");
  ASSERT_EQ(play.size(), 3u) << r.out;
  const json &start = play[0], &ended = play[1], &after = play[2];
  ASSERT_EQ(ended["dialogs"], json::array({c.dialog})) << "the level ended with its rescue offer";
  EXPECT_EQ(ended["running"], false);

  EXPECT_EQ(Scenes(r), (std::vector<std::string>{"Main", "Game"})) << "YES, not NO: still on the play screen";
  EXPECT_EQ(after["dialogs"], json::array()) << "the dialog closed";
  EXPECT_EQ(after["running"], true) << "play resumed";
  if (std::string(c.dialog) == "NoLivesDialog") {
    EXPECT_EQ(ended["lives"], 0);
    EXPECT_EQ(after["lives"], 1) << "an extra life";
    EXPECT_EQ(after["extraLives"].get<int>(), start["extraLives"].get<int>() - 1) << "paid with a booster";
  } else {
    // Two star periods wound back off the elapsed time, less the time played since.
    EXPECT_LT(after["elapsed"].get<double>(), ended["elapsed"].get<double>() - 10.0) << "time added";
  }
}

INSTANTIATE_TEST_SUITE_P(BothOffers, RescueDialogTest,
                         ::testing::Values(RescueCase{"ExtraLife", "NoLivesDialog",
                                                      R"({"probe": "last life"}, {"squash": "wrong"},)", 1.0},
                                           RescueCase{"MoreTime", "NoTimeDialog",
                                                      R"({"probe": "clock nearly out"}, {"wait": 1.0},)",
                                                      6.0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
