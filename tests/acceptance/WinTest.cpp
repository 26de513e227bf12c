// What a win leaves behind, through the real game: the stored score and stars are the new ones
// (not the best so far), the next level is unlocked and becomes the one to scroll to, the last
// level's first win raises the all-levels-completed flag, the win dialog sounds and raises its
// ad event, and a locked next level stays shut.
#include <gtest/gtest.h>

#include "acceptance/GameRun.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/AdServices.hpp"
#include "game/play/GameManager.hpp"
#include "game/play/Progress.hpp"
#include "game/ui/Level.hpp"
#include "utility/DataManager.hpp"
#include "utility/ads/AdsManager.hpp"

namespace {

using namespace GameRun;
using Swatfall::Utility::DataManager;
using Swatfall::Utility::LevelsManager;
using StarsNumber = LevelsManager::Level::StarsNumber;

/// The stored progress of levels 1 and 2 and the flags a win touches.
json Progress(Engine::Runtime&) {
  json v;
  for (int id : {1, 2}) {
    if (id > static_cast<int>(LevelsManager::instance->levels.size())) continue;
    const auto& record = LevelsManager::instance->levels.at(static_cast<size_t>(id - 1));
    v[std::to_string(id)] = {{"storedScore", DataManager::GetLevelScore(id)},
                             {"storedStars", static_cast<int>(DataManager::GetLevelStars(id))},
                             {"storedLocked", DataManager::IsLevelLocked(id)},
                             {"score", record.score},
                             {"stars", static_cast<int>(record.starsNumber)},
                             {"locked", record.isLocked},
                             {"lastReached", record.isLastRreached}};
  }
  v["levelsCompleted"] = Swatfall::Game::Levels::levelsCompleted;
  v["selected"] = LevelsManager::Level::SelectedLevelID;
  if (auto* gm = Swatfall::Game::GameManager::instance.get()) v["levelScore"] = gm->levelScore;
  if (auto* p = Swatfall::Game::Progress::instance.get()) v["starsCount"] = p->starsCount;
  return v;
}

/// Counts the videos asked for; none ever ends.
struct CountingVideoService : Engine::VideoAdService {
  void Initialize(const std::string&, bool) override {}
  bool IsReady() override { return true; }
  void Show(std::function<void(Engine::VideoAdResult)>) override { ++shown; }
  int shown = 0;
};

/// A table that routes only the win event, to the video.
void RouteOnlyTheWinToTheVideo() {
  using Swatfall::Utility::AdPackage;
  AdPackage video;
  video.package = AdPackage::Package::VIDEO;
  for (int v = 0; v < AdPackage::kEventCount; ++v)
    video.adEvents.push_back({static_cast<AdPackage::AdEvent::Event>(v), AdPackage::AdEvent::Type::BANNER,
                              v == static_cast<int>(AdPackage::AdEvent::Event::ON_SHOW_WIN_DIALOG)});
  Swatfall::Utility::AdsManager::instance->adPackages = {video};
}

TEST(Win, StoresTheNewScoreAndStarsUnlocksTheNextLevelAndSoundsItsDialog) {
  Probes()["progress"] = Progress;
  CountingVideoService videos;
  // Level 1 was won before with three stars and a score this win cannot reach from 0.
  auto setup = [&videos](Engine::App&) {
    DataManager::SaveLevelScore(1, 9999);
    DataManager::SaveLevelStars(1, StarsNumber::THREE);
    auto& record = LevelsManager::instance->levels.at(0);
    record.starsNumber = StarsNumber::THREE;
    record.score = 0;
    record.starsTimePeriod = 5;  // a short star period, so the wait below costs a star
    RouteOnlyTheWinToTheVideo();
    Engine::VideoAdService::SetCurrent(&videos);
  };
  // A star period passes before the bot plays, so three stars are out of reach.
  RunResult r = Play(R"([
    {"wait": 4.5},
    {"tap": "Canvas/HUD/TopBar/NextButton"}, {"wait": 1.0},
    {"probe": "progress"},
    {"wait": 6},
    {"bot": true},
    {"probe": "progress"},
    {"wait": 2.0},
    {"tap": "Canvas/WinDialog/NextButton"}, {"wait": 1.5},
    {"probe": "progress"}
  ])",
                     {.scene = "Main", .args = {"--level", "1"}, .setup = setup});
  Engine::VideoAdService::SetCurrent(nullptr);
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  ASSERT_EQ(r.Named("bot").at(0)["result"], "won") << r.out;
  const std::vector<json> p = ProbeValues(r, "progress");
  ASSERT_EQ(p.size(), 3u);

  // Before the win the next button only plays the locked sound; the one later load is the
  // won level's next.
  std::vector<json> beforeWin;
  for (const auto& e : r.events) {
    if (e["event"] == "probe") break;
    beforeWin.push_back(e);
  }
  EXPECT_TRUE(InOrder(Sounds(beforeWin), {"locked"})) << Join(Sounds(beforeWin));
  EXPECT_EQ(p[0]["selected"], 1);
  std::vector<std::string> scenes;
  for (const auto& e : r.Named("scene")) scenes.push_back(e["name"]);
  EXPECT_EQ(scenes, (std::vector<std::string>{"Main", "Game", "Game"}));

  const json& won = p[1];
  const int score = won["levelScore"];
  const int stars = won["starsCount"];
  EXPECT_LT(stars, 3);
  EXPECT_EQ(won["1"]["storedScore"], score) << "the new score replaces the stored one";
  EXPECT_EQ(won["1"]["storedStars"], stars) << "the new stars replace the stored ones";
  EXPECT_EQ(won["1"]["stars"], stars);
  EXPECT_EQ(won["1"]["lastReached"], false);
  EXPECT_EQ(won["2"]["storedLocked"], false);
  EXPECT_EQ(won["2"]["locked"], false);
  EXPECT_EQ(won["2"]["lastReached"], true);
  EXPECT_EQ(won["levelsCompleted"], false) << "not the last level";

  // The dialog opens a second after the win with the fanfare and its ad event.
  const std::vector<json> afterWin = Between(r, "bot", 0);
  EXPECT_TRUE(InOrder(Sounds(afterWin), {"level_completed"})) << Join(Sounds(afterWin));
  EXPECT_EQ(videos.shown, 1);

  // Unlocked now: the next button loads level 2.
  EXPECT_EQ(p[2]["selected"], 2);
}

}  // namespace

TEST(Win, TheLastLevelsFirstWinRaisesTheAllLevelsCompletedFlagOnce) {
  Probes()["progress"] = Progress;
  Probes()["dialogs"] = DialogState;
  for (const bool storedBefore : {false, true}) {
    SCOPED_TRACE(storedBefore ? "completed before" : "first time");
    // A catalogue of one level makes level 1 the last one.
    auto setup = [storedBefore](Engine::App&) {
      LevelsManager::instance->levels.resize(1);
      DataManager::SaveLevelsCompletedValue(storedBefore ? 1 : 0);
    };
    RunResult r = Play(R"([
      {"wait": 4.5}, {"bot": true}, {"probe": "progress"}, {"wait": 2.0},
      {"call": "UIEvents", "method": "WinDialogNextButtonEvent"}, {"wait": 2.0},
      {"probe": "dialogs"}
    ])",
                       {.scene = "Main", .args = {"--level", "1"}, .setup = setup});
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    ASSERT_EQ(r.Named("bot").at(0)["result"], "won") << r.out;
    EXPECT_EQ(ProbeValues(r, "progress").at(0)["levelsCompleted"], !storedBefore);
    // After the last level the next button leads to the list, which opens the dialog once.
    std::vector<std::string> scenes;
    for (const auto& e : r.Named("scene")) scenes.push_back(e["name"]);
    EXPECT_EQ(scenes.back(), "Levels");
    const json open = ProbeValues(r, "dialogs").at(0)["visible"];
    EXPECT_EQ(open, storedBefore ? json::array() : json::array({"LevelsCompletedDialog"}));
  }
}
