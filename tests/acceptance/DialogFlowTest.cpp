// The play screen's dialogs lead somewhere, through the real game: leaving a level, the back key
// on the pause dialog, the countdown held under a reward video, the locked level's answer, Retry
// from every dialog that ends or stops play, and the your-targets dialog tapped away.
#include <gtest/gtest.h>

#include "acceptance/GameRun.hpp"
#include "acceptance/PlayRun.hpp"
#include "engine/core/Transform.hpp"
#include "game/play/GameManager.hpp"
#include "game/play/TargetScore.hpp"
#include "game/play/Timer.hpp"
#include "game/ui/Dialog.hpp"
#include "game/ui/UIEvents.hpp"
#include "game/ui/WinDialog.hpp"
#include "utility/LevelsManager.hpp"

namespace {

using namespace GameRun;
using PlayRun::Scenes;
using Swatfall::Game::GameManager;
using Swatfall::Game::Timer;
using Swatfall::Game::UIEvents;
using Swatfall::Utility::LevelsManager;

/// The play state a test looks at: play open, the countdown, the selected level and which
/// dialogs show.
json PlayState(Engine::Runtime& rt) {
  // The value grows key by key. Outside the play screen there is no GameManager, so only `time`
  // and `level` are present.
  json v;
  v["time"] = rt.time().timeAsDouble();
  v["level"] = LevelsManager::Level::SelectedLevelID;
  GameManager* gm = GameManager::instance.get();
  if (!gm) return v;
  v["running"] = gm->isRunning;
  v["targetsDialog"] = gm->yourTargetDialog && gm->yourTargetDialog->visible;
  // -1 stands for "no timer", which keeps it apart from a countdown that is still at 0.
  v["clock"] = Timer::instance ? Timer::instance->timeCounter : -1.0f;
  // The `dialogs` key appears only once a visible dialog is pushed. With none showing it is absent
  // rather than an empty array, so tests check for that with `contains`.
  for (auto* d : rt.FindObjectsOfType<Swatfall::Game::Dialog>())
    if (d->visible) v["dialogs"].push_back(d->gameObject().name());
  return v;
}

// Probes are stored by name, so registering them again for each run just replaces the same
// entries. The three that end a level dereference `GameManager::instance` unchecked, so a script
// may use them only once the play screen is up.
void RegisterProbes() {
  Probes()["play"] = PlayState;
  // The end of a level on demand, as the countdown or the lives would bring it.
  Probes()["lose lives"] = [](Engine::Runtime&) {
    GameManager::instance->OnLivesEqualsZero();
    return json();
  };
  Probes()["time out"] = [](Engine::Runtime&) {
    GameManager::instance->OnTimeOut();
    return json();
  };
  // Filling the targets alone ends nothing here; the explicit `CheckLevelComplete` call is what
  // makes the game notice that they are all met.
  Probes()["win"] = [](Engine::Runtime&) {
    GameManager& gm = *GameManager::instance;
    for (auto& t : gm.targetsScore) t->value = t->maxValue;
    gm.CheckLevelComplete();
    return json();
  };
}

// The brackets are added here, so `steps` must be comma-separated script steps with no comma after
// the last one. The run starts on Main, and `--level` takes it on to Game, which is why the
// expected scene lists begin with those two.
RunResult PlayLevel(int level, const std::string& steps) {
  RegisterProbes();
  return Play("[" + steps + "]", {.scene = "Main", .args = {"--level", std::to_string(level)}, .setup = {}});
}

// Ends in a comma, so another step must follow. Its probe is always the first "play" value: in the
// tests `play[0]` is the freshly opened level and their own probes start at `play[1]`.
constexpr const char* kPlayOpen = R"({"wait": 4.5}, {"probe": "play"},)";

TEST(DialogFlow, YesOnTheLeaveDialogGoesToTheLevelList) {
  RunResult r = PlayLevel(1, std::string(kPlayOpen) + R"(
    {"key": "back"}, {"wait": 0.5}, {"probe": "play"},
    {"tap": "Canvas/LeaveConfirmDialog/YesButton"}, {"wait": 1.5})");
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  const auto play = ProbeValues(r, "play");
  ASSERT_EQ(play.size(), 2u);
  EXPECT_EQ(play[1]["dialogs"], json::array({"LeaveConfirmDialog"}));
  EXPECT_EQ(play[1]["running"], false);
  EXPECT_EQ(Scenes(r), (std::vector<std::string>{"Main", "Game", "Levels"}));
}

// The probes are taken with play open, 0.5 s after the pause, 1 s later, and 1 s after the back
// key. The middle two must show exactly the same clock, and the last must have moved on.
TEST(DialogFlow, BackOnThePauseDialogResumesTheCountdown) {
  RunResult r = PlayLevel(1, std::string(kPlayOpen) + R"(
    {"tap": "Canvas/HUD/TopBar/PauseButton"}, {"wait": 0.5}, {"probe": "play"},
    {"wait": 1}, {"probe": "play"},
    {"key": "back"}, {"wait": 1}, {"probe": "play"})");
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  const auto play = ProbeValues(r, "play");
  ASSERT_EQ(play.size(), 4u);
  EXPECT_EQ(play[1]["dialogs"], json::array({"PauseDialog"}));
  EXPECT_EQ(play[2]["clock"], play[1]["clock"]) << "paused";
  EXPECT_EQ(play[3]["running"], true);
  EXPECT_FALSE(play[3].contains("dialogs")) << play[3];
  // `timeCounter` counts upwards. About 1 s passes after the back key, and asking for only 0.5 s
  // of progress leaves room for the dialog to close first.
  EXPECT_GT(play[3]["clock"].get<double>(), play[2]["clock"].get<double>() + 0.5)
      << "the countdown runs again";
}

TEST(DialogFlow, TheCountdownWaitsWhileARewardVideoPlays) {
  // Three pauses spend the time-pause booster; the fourth press offers a video to renew it.
  std::string steps = kPlayOpen;
  // Each wait of 5.5 s outlasts a 5 s pause, so the next tap lands on a booster that is ready
  // again.
  for (int i = 0; i < 3; ++i) steps += R"({"tap": "Canvas/BoosterBar/TimePause"}, {"wait": 5.5},)";
  steps += R"(
    {"tap": "Canvas/BoosterBar/TimePause"}, {"wait": 0.6},
    {"tap": "Canvas/RenewBoosterDialog/YesButton"}, {"wait": 0.2}, {"probe": "play"},
    {"wait": 3.5}, {"probe": "play"},
    {"tap": "HouseAds/Video/Panel/SkipButton"}, {"wait": 1}, {"probe": "play"})";
  RunResult r = PlayLevel(1, steps);
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  const auto play = ProbeValues(r, "play");
  ASSERT_EQ(play.size(), 4u);
  // `play[1]` is taken 0.2 s after Yes and `play[2]` 3.5 s later, both before Skip is tapped.
  // Equal clocks therefore show that closing the renew dialog did not restart the countdown under
  // the video.
  EXPECT_EQ(play[1]["running"], false) << "play waits under the video: " << play[1] << r.out;
  EXPECT_EQ(play[2]["clock"], play[1]["clock"]) << "the countdown stood still for 3.5 s of video";
  EXPECT_EQ(play[3]["running"], true) << "skipping the video resumes play";
  EXPECT_GT(play[3]["clock"].get<double>(), play[2]["clock"].get<double>());
}

TEST(DialogFlow, ATapOnALockedLevelPlaysTheLockedSoundAndOpensTheLockedDialog) {
  RegisterProbes();
  RunResult r = Play(R"([
    {"wait": 1.5},
    {"tap": "Canvas/LevelList/Content/Cell-02/Level-02/Button"}, {"wait": 0.5},
    {"dump": "Canvas/LockedDialog"},
    {"tap": "Canvas/LockedDialog/YesButton"}, {"wait": 0.5},
    {"dump": "Canvas/LockedDialog"}
  ])");
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  const auto sounds = Sounds(r.events);
  // Exactly one: a second "locked" sound for the same tap fails as well as a missing one.
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "locked"), 1) << ::testing::PrintToString(sounds);
  const auto dumps = r.Named("dump");
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(dumps[0]["activeSelf"], true);
  EXPECT_EQ(dumps[1]["activeSelf"], false) << "OK closes it";
  EXPECT_EQ(Scenes(r), (std::vector<std::string>{"Levels"})) << "no play-confirm, no level";
}

// One way for play to stop. `ending` must not end in a comma, because the test appends its own
// before the next step.
struct RetryCase {
  const char* name;
  int level;
  const char* ending;  // steps that bring up the dialog
  const char* retry;   // the Retry button
};

// GoogleTest finds this overload by argument type and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const RetryCase& c, std::ostream* os) { *os << c.name; }

class RetryTest : public ::testing::TestWithParam<RetryCase> {};

// The probes show the open level, the ending dialog just before Retry, the replay 0.8 s after
// Retry, and play two frames after the targets dialog is tapped.
TEST_P(RetryTest, RetryReplaysTheSameLevelAtOnce) {
  const RetryCase& c = GetParam();
  RunResult r = PlayLevel(c.level, std::string(kPlayOpen) + c.ending + R"(, {"wait": 1.5},
    {"probe": "play"}, {"tap": ")" + c.retry +
                                       R"("}, {"wait": 0.8}, {"probe": "play"},
    {"tap": "Canvas/YourTargetDialog/Targets"}, {"frames": 2}, {"probe": "play"})");
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  // Game appears twice because Retry loads the scene again; a detour through the level list would
  // put Levels in between.
  EXPECT_EQ(Scenes(r), (std::vector<std::string>{"Main", "Game", "Game"}));
  const auto play = ProbeValues(r, "play");
  ASSERT_EQ(play.size(), 4u);
  EXPECT_EQ(play[2]["level"], c.level);
  EXPECT_EQ(play[2]["targetsDialog"], true) << "the replay opens with the your-targets dialog";
  // A tap on the dialog opens play at once, countdown included.
  EXPECT_EQ(play[3]["running"], true);
  EXPECT_EQ(play[3]["targetsDialog"], false);
  // Measured in game time from the probe just before the Retry tap. The script itself spends 0.8 s
  // and a few frames of it, so loading and opening the level may add only about 0.7 s.
  EXPECT_LT(play[3]["time"].get<double>() - play[1]["time"].get<double>(), 1.5)
      << "squashing within a second and a half of Retry";
  for (const auto& e : r.Named("log")) EXPECT_NE(e["level"], "error") << e.dump();
}

// The generator turns each case's name into part of the test's name, so names must be unique and
// hold only letters and digits. Level 45 is there because its win dialog has a different set of
// buttons.
INSTANTIATE_TEST_SUITE_P(
    EveryDialog, RetryTest,
    ::testing::Values(
        RetryCase{"NoLives", 1, R"({"probe": "lose lives"})", "Canvas/NoLivesDialog/RetryButton"},
        RetryCase{"NoTime", 1, R"({"probe": "time out"})", "Canvas/NoTimeDialog/RetryButton"},
        RetryCase{"Pause", 1, R"({"tap": "Canvas/HUD/TopBar/PauseButton"})",
                  "Canvas/PauseDialog/RetryButton"},
        RetryCase{"Win", 1, R"({"probe": "win"})", "Canvas/WinDialog/RetryButton"},
        RetryCase{"WinOnTheLastLevel", 45, R"({"probe": "win"})", "Canvas/WinDialog/RetryButton"}),
    [](const auto& info) { return std::string(info.param.name); });

// Relies on 45 being the last level of the catalogue; if levels are added, this number and the one
// in the Retry cases have to follow.
TEST(DialogFlow, TheLastLevelsWinOffersRetryAndTheListNotNext) {
  RunResult r = PlayLevel(45, std::string(kPlayOpen) + R"({"probe": "win"}, {"wait": 2},
    {"dump": "Canvas/WinDialog/NextButton"}, {"dump": "Canvas/WinDialog/RetryButton"},
    {"dump": "Canvas/WinDialog/BackButton"})");
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  const auto dumps = r.Named("dump");
  ASSERT_EQ(dumps.size(), 3u);
  // Next is switched off itself, hence `activeSelf`. The other two are checked with
  // `activeInHierarchy`, which also needs the dialog around them to be showing.
  EXPECT_EQ(dumps[0]["activeSelf"], false) << "no next level after the last";
  EXPECT_EQ(dumps[1]["activeInHierarchy"], true);
  EXPECT_EQ(dumps[2]["activeInHierarchy"], true);
  // Retry takes the place Next had: the two buttons sit either side of the middle.
  const double retry = (dumps[1]["worldRect"][0].get<double>() + dumps[1]["worldRect"][2].get<double>()) / 2;
  const double home = (dumps[2]["worldRect"][0].get<double>() + dumps[2]["worldRect"][2].get<double>()) / 2;
  // Each centre is the mean of a button's two horizontal edges, and the middle of the screen is 0.
  // Edges at -3 and -1 give -2 for Retry, so the list button has to be centred at 2, within 0.05.
  EXPECT_NEAR(retry, -home, 0.05);
}

}  // namespace
