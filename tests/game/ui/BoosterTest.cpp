// The boosters, their renew and rescue flows through the house video, and the free reward, on
// the small play screen of tests/data/booster-content.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "engine/anim/AnimationSystem.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Log.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/HouseAds.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/paths/PathObject.hpp"
#include "game/paths/Paths.hpp"
#include "game/play/GameManager.hpp"
#include "game/play/TargetScore.hpp"
#include "game/play/Timer.hpp"
#include "game/ui/Booster.hpp"
#include "game/ui/Dialog.hpp"
#include "game/ui/UIEvents.hpp"
#include "support/TestPaths.hpp"
#include "tests/utility/StoreTestSupport.hpp"
#include "utility/DataManager.hpp"
#include "utility/ImageFill.hpp"
#include "utility/LevelsManager.hpp"
#include "utility/ads/AdsManager.hpp"
#include "utility/ads/VideoAd.hpp"

namespace Swatfall::Game {
namespace {

using Engine::LogLevel;
using Utility::LevelsManager;

// Store entries by their plain names. The underlying store is keyed by the encoded form, so a
// direct DeleteKey has to encode the name first, as the last test does.
constexpr const char* kTimePauseKey = "Swatfall--TimePauseCount";
constexpr const char* kLivesKey = "Swatfall--LivesIncrementCount";
constexpr const char* kBangKey = "Swatfall--TargetsBangCount";
constexpr const char* kSkip = "HouseAds/Video/Panel/SkipButton";

// Loads the whole Game scene afresh for each test and plays it through the real buttons, dialogs
// and video. The store is a temporary one, and the log is captured so that tests can check what
// was reported. The accessors look objects up on each call, so they work only while the scene is
// loaded.
class BoosterTest : public testing::Test {
 protected:
  void SetUp() override {
    // A running game: the catalogue and the ad router claim themselves, and the router keeps
    // its authored table.
    wasPlaying_ = Engine::Application::isPlaying();
    Engine::Application::SetPlaying(true);
    // Selected before the scene loads, so that its components start with a level in place.
    LevelsManager::Level::SelectedLevelID = 1;
    rt->AddSystem(std::make_unique<Engine::AnimationSystem>(*rt));
    rt->AddSystem(std::make_unique<Engine::PhysicsSystem>(*rt));
    ads = &Engine::AddHouseAds(*rt);
    // Written before the load because the boosters read their stored counts as the scene starts; a
    // count stored later would come too late for that first read.
    for (const auto& [key, value] : preset) store.SetPlain(key, value);
    ASSERT_TRUE(rt->LoadSceneNow("Game"));
    ASSERT_TRUE(LevelsManager::instance && Utility::AdsManager::instance && Utility::AdsManager::videoAd);
  }
  void TearDown() override {
    // The scene is destroyed first, while the playing flag and the selected level are still as it
    // knew them. Both are static and would otherwise carry over into the next test.
    rt.reset();
    LevelsManager::Level::SelectedLevelID = 0;
    Engine::Application::SetPlaying(wasPlaying_);
  }

  UIEvents& hub() { return *UIEvents::instance; }
  GameManager& gm() { return *GameManager::instance; }
  LevelsManager::Level& level() { return LevelsManager::instance->levels.at(0); }
  Engine::GameObject& Object(const std::string& path) {
    Engine::GameObject* go = rt->FindAny(path);
    // Throws instead of returning null, so the helpers below can dereference the result;
    // googletest reports the exception as a failure of the test that asked.
    if (!go) throw std::runtime_error("no object " + path);
    return *go;
  }
  Booster& TimePause() { return *Object("Canvas/TimePause").GetComponent<Booster>(); }
  Booster& Bang() { return *Object("Canvas/Bang").GetComponent<Booster>(); }
  Booster& ExtraLife() { return *Object("Canvas/ExtraLife").GetComponent<Booster>(); }
  std::string Label(const std::string& path) { return Object(path).GetComponent<Engine::Text>()->text(); }
  Engine::Button& ButtonAt(const std::string& path) { return *Object(path).GetComponent<Engine::Button>(); }
  void Press(const std::string& path) { ButtonAt(path).Press(); }
  // A dialog counts as shown only if it exists, its object is active and it is flagged visible; a
  // reference that is null or destroyed gives false instead of crashing.
  static bool Shown(const Engine::Ref<Dialog>& d) { return d && d->gameObject().activeSelf() && d->visible; }

  void Frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) rt->Frame(dt);
  }
  // Rounds to whole frames at 60 a second: 0.9 seconds becomes 54 frames.
  void RunSeconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
  void RunUntilPlayOpens() {
    // Gives up after 600 frames, ten seconds of game time, so a start-up that never opens play
    // fails instead of hanging. A failed ASSERT leaves just this helper, and the calling test goes
    // on.
    for (int i = 0; i < 600 && !gm().IsRunning(); ++i) rt->Frame(1.0 / 60);
    ASSERT_TRUE(gm().IsRunning());
  }
  void RunUntilVideoShows() {
    for (int i = 0; i < 300 && !ads->videoShowing(); ++i) rt->Frame(1.0 / 60);
    ASSERT_TRUE(ads->videoShowing());
  }
  /// Watches the house video to its end, or skips it as soon as Skip is offered.
  void EndVideo(bool skip) {
    RunUntilVideoShows();
    if (skip) {
      // The extra tenth of a second takes the video past the moment Skip is offered; a press
      // before that would not end it.
      RunSeconds(Engine::HouseAds::kSkipAfterSeconds + 0.1);
      Press(kSkip);
      // Gives the skip two frames to close the video and hand out the reward before the check
      // below.
      Frames(2);
    } else {
      RunSeconds(Engine::HouseAds::kVideoSeconds + 0.2);
    }
    ASSERT_FALSE(ads->videoShowing());
  }
  /// `count` wanted creatures in the pool, for a level target of `needed`.
  void AddTargets(int count, int needed) {
    level().targets.push_back({});
    // With needed above count the counter cannot fill up, so squashing all the creatures does not
    // win the level and close play.
    level().targets.back().count = needed;
    Engine::GameObject& counterObject = rt->CreateObject("Counter", nullptr, true);
    auto& counter = counterObject.AddComponent<TargetScore>();
    counter.scoreText = Engine::Ref<Engine::Text>(&counterObject.AddComponent<Engine::Text>());
    counter.maxValue = needed;
    gm().targetsScore.emplace_back(&counter);
    for (int i = 0; i < count; ++i) {
      auto& po = rt->CreateObject("Bug" + std::to_string(i)).AddComponent<PathObject>();
      po.isTarget = true;
      // Ties the creature to targetsScore[0], which is the counter made above only if none was
      // added before it.
      po.targetIndex = 0;
      Paths::instance->AddToPool(&po);
    }
  }
  int Squashed() const {
    int n = 0;
    // Looks only at creatures still in the pool. Squashed ones leave it at the end of the frame,
    // so this has to be called before the next frame runs.
    for (const auto& po : Paths::instance->pathObjectPool()) n += po && po->IsDestroying();
    return n;
  }

  std::vector<std::pair<std::string, std::string>> preset;  // store entries before the scene loads
  UtilityTest::TempStore store;
  Engine::LogCapture log;
  std::unique_ptr<Engine::Runtime> rt =
      std::make_unique<Engine::Runtime>(TestPaths::Data("/booster-content"));
  Engine::HouseAds* ads = nullptr;
  bool wasPlaying_ = false;
};

// ---- counts ----------------------------------------------------------------------------------

TEST_F(BoosterTest, FirstStartStoresAndShowsThreeForEachBooster) {
  // The store starts empty here, so a count that was never stored becomes 3 and is written back at
  // once, before a frame has run.
  for (auto [booster, key, label] : {std::tuple{&TimePause(), kTimePauseKey, "Canvas/TimePause/Count"},
                                     std::tuple{&Bang(), kBangKey, "Canvas/Bang/Count"},
                                     std::tuple{&ExtraLife(), kLivesKey, "Canvas/ExtraLife/Count"}}) {
    EXPECT_EQ(booster->GetValue(), 3) << key;
    EXPECT_EQ(store.PlainValue(key), "3");
    EXPECT_EQ(Label(label), "3");
  }
  Frames(3);  // the per-frame read agrees
  EXPECT_EQ(TimePause().GetValue(), 3);
  EXPECT_FALSE(log.Contains(LogLevel::Error, ""));
}

// Starts from a used-up booster, one with uses left and one above the starting three, so a count
// reset to the default would show on each of them.
class StoredBoosterTest : public BoosterTest {
 protected:
  // Filled in the constructor because the base SetUp writes the presets and then loads the scene.
  StoredBoosterTest() { preset = {{kTimePauseKey, "0"}, {kBangKey, "2"}, {kLivesKey, "5"}}; }
};

TEST_F(StoredBoosterTest, StoredCountsAreLoadedAsTheyAre) {
  EXPECT_EQ(TimePause().GetValue(), 0);
  EXPECT_EQ(Bang().GetValue(), 2);
  EXPECT_EQ(ExtraLife().GetValue(), 5);
  EXPECT_EQ(store.PlainValue(kTimePauseKey), "0") << "a stored 0 is not reset";
  EXPECT_EQ(Label("Canvas/ExtraLife/Count"), "5");
}

TEST_F(BoosterTest, TheLabelReadEachFrameAgreesWithEveryWriteAndASpentUseStaysSpent) {
  Booster& b = Bang();
  // The label is the source the booster reads back each frame, so a spend has to write the label
  // and the store together; otherwise the next frame would restore the old count.
  b.DecreaseValue();
  EXPECT_EQ(Label("Canvas/Bang/Count"), "2");
  EXPECT_EQ(store.PlainValue(kBangKey), "2");
  Frames(5);
  EXPECT_EQ(b.GetValue(), 2) << "the label is the booster's A: the spent use stays spent";

  hub().Increase();  // writes only the store and the hub's L, B and T
  EXPECT_EQ(b.GetValue(), 2);
  Frames(1);
  EXPECT_EQ(b.GetValue(), 3);
  EXPECT_EQ(store.PlainValue(kBangKey), "3");

  // Two calls more than there are uses left: the count goes 3, 2, 1, 0 and stays there.
  for (int i = 0; i < 5; ++i) b.DecreaseValue();
  EXPECT_EQ(b.GetValue(), 0) << "DecreaseValue at 0 leaves 0";
  EXPECT_EQ(store.PlainValue(kBangKey), "0");
  Frames(1);
  EXPECT_EQ(b.GetValue(), 0);
  b.ResetValue();
  Frames(1);
  EXPECT_EQ(b.GetValue(), 3);
  EXPECT_EQ(Label("Canvas/Bang/Count"), "3");
  EXPECT_EQ(store.PlainValue(kBangKey), "3");
}

TEST_F(BoosterTest, ALabelThatIsNotAWholeNumberKeepsTheCountAndIsLoggedOnce) {
  Object("Canvas/Bang/Count").GetComponent<Engine::Text>()->SetText("3x");
  // Ten frames read the same bad label, yet one error is expected, so the report must not repeat
  // each frame.
  Frames(10);
  EXPECT_EQ(Bang().GetValue(), 3);
  EXPECT_EQ(log.Count(LogLevel::Error, "Booster \"Canvas/Bang\": label A shows \"3x\""), 1);
  // Spaces around the number and a leading plus are accepted, so this counts as 7 and the booster
  // takes labels again.
  Object("Canvas/Bang/Count").GetComponent<Engine::Text>()->SetText(" +7 ");
  Frames(1);
  EXPECT_EQ(Bang().GetValue(), 7);
}

TEST(BoosterParse, WholeNumbersOnly) {
  struct Case {
    const char* text;
    bool ok;
    // Spaces may surround the number, but a single sign must stand directly before the digits.
    // 2147483647 is the largest int; one more is refused rather than wrapped. The value is
    // compared only for texts that parse.
    int value;
  } cases[] = {{"3", true, 3},          {" 12 ", true, 12}, {"-1", true, -1},
               {"+4", true, 4},         {"", false, 0},     {"  ", false, 0},
               {"3x", false, 0},        {"1.5", false, 0},  {"+-2", false, 0},
               {"--2", false, 0},       {"- 2", false, 0},  {"2147483647", true, 2147483647},
               {"2147483648", false, 0}};
  for (const Case& c : cases) {
    int v = 0;
    EXPECT_EQ(Booster::ParseCount(c.text, &v), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

// ---- booster buttons -------------------------------------------------------------------------

TEST_F(BoosterTest, ButtonsDoNothingUntilPlayOpensOrWithoutABooster) {
  Frames(1);
  // These presses come while play is still closed. The later calls come with play open but without
  // a booster, so the two reasons to do nothing are tested apart.
  Press("Canvas/TimePause");
  Press("Canvas/Bang");
  Press("Canvas/ExtraLife");
  RunUntilPlayOpens();
  hub().TimePauseBoosterClick(nullptr);
  hub().LivesIncBoosterEvent(nullptr);
  hub().TargetsBangBoosterClick(nullptr);
  hub().NoLivesDialogYesButtonEvent(nullptr);
  EXPECT_EQ(TimePause().GetValue(), 3);
  EXPECT_EQ(Bang().GetValue(), 3);
  EXPECT_EQ(ExtraLife().GetValue(), 3);
  EXPECT_FALSE(hub().IsRewardOn);
  EXPECT_FALSE(Object("Canvas/PauseFill").GetComponent<Utility::ImageFill>()->isRunning);
}

TEST_F(BoosterTest, BangSquashesAtMostEightTargetsAndSpendsOneUse) {
  RunUntilPlayOpens();
  Press("Canvas/Bang");  // nothing on screen: nothing spent
  EXPECT_EQ(Bang().GetValue(), 3);

  AddTargets(12, 20);
  // One already being squashed is skipped and not counted.
  Paths::instance->pathObjectPool()[0]->OnHit(PathObject::DestroyMode::RAY, {}, false);
  const int scoreBefore = gm().levelScore;
  Press("Canvas/Bang");
  EXPECT_EQ(Squashed(), 9);
  EXPECT_EQ(gm().levelScore, scoreBefore + 80);
  EXPECT_EQ(gm().targetsScore[0]->value, 9);
  EXPECT_EQ(Bang().GetValue(), 2);
  EXPECT_EQ(store.PlainValue(kBangKey), "2");
  Frames(2);
  EXPECT_EQ(Paths::instance->pathObjectPool().size(), 3u) << "the squashed leave the pool at the frame's end";
  EXPECT_EQ(Bang().GetValue(), 2);
}

TEST_F(BoosterTest, TimePauseFreezesTheCountdownUntilItsFillEnds) {
  RunUntilPlayOpens();
  Timer& timer = *Timer::instance;
  auto& fill = *Object("Canvas/PauseFill").GetComponent<Utility::ImageFill>();
  Press("Canvas/TimePause");
  EXPECT_EQ(TimePause().GetValue(), 2);
  EXPECT_TRUE(fill.isRunning);
  EXPECT_TRUE(timer.IsPaused());
  EXPECT_TRUE(gm().IsRunning()) << "the game itself keeps running";
  const float elapsed = timer.timeCounter;

  // While the pause runs a press does nothing, even at 0 (no dialog, no sound).
  TimePause().DecreaseValue();
  // The second spend brings the count to 0. Without a running pause, a press at 0 would open the
  // renew dialog and start the reward countdown.
  TimePause().DecreaseValue();
  Frames(1);
  Press("Canvas/TimePause");
  EXPECT_FALSE(Shown(hub().renewBoosterDialog));
  EXPECT_FALSE(hub().IsRewardOn);

  // The fill takes about a second in this content: 55 frames after the press the countdown is
  // still frozen, and after 12 more it runs again.
  RunSeconds(0.9);
  EXPECT_TRUE(timer.IsPaused());
  EXPECT_FLOAT_EQ(timer.timeCounter, elapsed);
  RunSeconds(0.2);  // the fill's finish list resumes the countdown and the paths
  EXPECT_FALSE(fill.isRunning);
  EXPECT_FALSE(timer.IsPaused());
  RunSeconds(0.5);
  EXPECT_GT(timer.timeCounter, elapsed + 0.4f);
}

TEST_F(BoosterTest, TimePauseWithoutItsFillIsAnErrorAndSpendsNothing) {
  RunUntilPlayOpens();
  // The fill is found through references[0], and its end is what resumes the countdown. It
  // therefore has to be checked before the timer is paused or a use is spent.
  TimePause().references.clear();
  Press("Canvas/TimePause");
  EXPECT_EQ(TimePause().GetValue(), 3);
  EXPECT_FALSE(Timer::instance->IsPaused());
  EXPECT_TRUE(
      log.Contains(LogLevel::Error, "Booster \"Canvas/TimePause\": the time pause needs references[0]"));
}

TEST_F(BoosterTest, ExtraLifeFillsOneMissingLifeButNotAFullBar) {
  RunUntilPlayOpens();
  Press("Canvas/ExtraLife");
  EXPECT_EQ(ExtraLife().GetValue(), 3) << "full lives: nothing spent";
  // A full bar is three lives, so one is missing now. The use brings lives back to 3 and the bar's
  // fill to 1.
  gm().currentLives = 2;
  Press("Canvas/ExtraLife");
  EXPECT_EQ(ExtraLife().GetValue(), 2);
  EXPECT_EQ(gm().currentLives, 3);
  EXPECT_FLOAT_EQ(Object("Canvas/Lives").GetComponent<Engine::Image>()->fillAmount(), 1.0f);
}

// ---- used up: the renew dialog and the house video ------------------------------------------

TEST_F(StoredBoosterTest, AUsedUpBoosterOpensTheRenewDialogAndStartsTheCountdown) {
  RunUntilPlayOpens();
  Press("Canvas/TimePause");
  EXPECT_TRUE(Shown(hub().renewBoosterDialog));
  EXPECT_FALSE(gm().IsRunning());
  EXPECT_EQ(Object("Canvas/RenewBoosterDialog/Booster").GetComponent<Engine::Image>()->sprite,
            gm().boosterSprites[0]);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Show Time Puase Dialog"));
  EXPECT_TRUE(hub().IsRewardOn);
  EXPECT_FALSE(Object("Canvas/PauseFill").GetComponent<Utility::ImageFill>()->isRunning);

  // The countdown starts at 30 and the label drops the fraction: one frame leaves 29.98, shown as
  // 29, and ten more seconds leave 19.98, shown as 19.
  Frames(1);
  EXPECT_EQ(Label("Canvas/Reward/Countdown"), "29s to Get New Life");
  RunSeconds(10);
  EXPECT_EQ(Label("Canvas/Reward/Countdown"), "19s to Get New Life");
  EXPECT_FALSE(ButtonAt("Canvas/Reward").interactable);
}

struct VideoCase {
  bool skip;
};
// googletest finds this overload by argument-dependent lookup and prints a readable word for a
// failing case instead of the struct's bytes.
void PrintTo(VideoCase c, std::ostream* os) { *os << (c.skip ? "skipped" : "watched"); }

// Runs each reward flow twice, once with the video skipped and once watched to its end, because
// both endings must grant the same reward. The time pause starts used up, from StoredBoosterTest.
class RewardVideoTest : public StoredBoosterTest, public testing::WithParamInterface<VideoCase> {};

TEST_P(RewardVideoTest, RenewGrantsTheBoosterAfterTheVideoAndResumesPlay) {
  RunUntilPlayOpens();
  Press("Canvas/TimePause");
  Engine::Button& yes = ButtonAt("Canvas/RenewBoosterDialog/YesButton");
  yes.Press();
  EXPECT_FALSE(gm().IsRunning()) << "play waits under the video";
  EXPECT_FALSE(hub().renewBoosterDialog->visible);
  EXPECT_FALSE(yes.interactable) << "disabled until the reward arrives";
  EXPECT_EQ(TimePause().GetValue(), 0);

  // Taken after the Yes press, so the difference below covers the wait for the video, the video
  // itself and the few frames after it.
  const float clock = Timer::instance->timeCounter;
  EndVideo(GetParam().skip);
  // Only the frames after the video's end count; the seconds of video do not.
  EXPECT_LT(Timer::instance->timeCounter - clock, 0.5f) << "the countdown stood still under the video";
  EXPECT_TRUE(gm().IsRunning());
  EXPECT_EQ(TimePause().GetValue(), 3);
  EXPECT_EQ(store.PlainValue(kTimePauseKey), "3");
  EXPECT_TRUE(yes.interactable);
  Frames(1);
  EXPECT_EQ(TimePause().GetValue(), 3);
  // This press needs both parts of the reward: a renewed count, and play resumed, since the
  // buttons do nothing while play is closed.
  Press("Canvas/TimePause");  // usable again
  EXPECT_EQ(TimePause().GetValue(), 2);
  EXPECT_FALSE(log.Contains(LogLevel::Error, ""));
}

TEST_P(RewardVideoTest, NoTimeRescueGivesBackTwoStarPeriodsAndResumes) {
  // Four periods of 2 seconds give the 8 seconds. It is shortened before play opens, because the
  // timer works out its total when it starts to run.
  level().starsTimePeriod = 2;  // 8 s of play
  RunUntilPlayOpens();
  for (int i = 0; i < 900 && !Shown(hub().noTimeDialog); ++i) rt->Frame(1.0 / 60);
  ASSERT_TRUE(Shown(hub().noTimeDialog));
  const float outOfTime = Timer::instance->timeCounter;
  ASSERT_GT(outOfTime, 8.0f);

  Press("Canvas/NoTimeDialog/YesButton");
  EXPECT_FALSE(ButtonAt("Canvas/NoTimeDialog/YesButton").interactable);
  EXPECT_FALSE(gm().IsRunning()) << "play waits for the video";
  float atGrant = -1.0f;
  // Reads the clock at the moment of the grant, because EndVideo goes on running frames and the
  // countdown moves again. Added after the rescue's own listeners, it sees the time already wound
  // back by two periods, 2 * 2 = 4 seconds.
  hub().rewardEvent.AddListener([&] { atGrant = Timer::instance->timeCounter; });
  EndVideo(GetParam().skip);
  EXPECT_NEAR(atGrant, outOfTime - 4.0f, 1e-4f);
  EXPECT_TRUE(gm().IsRunning());
  EXPECT_FALSE(hub().noTimeDialog->visible);
  EXPECT_TRUE(ButtonAt("Canvas/NoTimeDialog/YesButton").interactable);
  RunSeconds(1);
  // One second after the grant the clock stands near outOfTime - 3; the extra tenth is slack for
  // frame rounding.
  EXPECT_GT(Timer::instance->timeCounter, outOfTime - 3.1f) << "the countdown runs again";
}

TEST_P(RewardVideoTest, NoLivesRescueWithTheBoosterUsedUpRenewsItThenSpendsOne) {
  RunUntilPlayOpens();
  while (ExtraLife().GetValue() > 0) ExtraLife().DecreaseValue();
  gm().currentLives = 0;
  // Setting the field does not announce anything, so the handler for running out of lives is
  // called by hand.
  gm().OnLivesEqualsZero();
  ASSERT_TRUE(Shown(hub().noLivesDialog));

  Press("Canvas/NoLivesDialog/YesButton");
  EXPECT_FALSE(ButtonAt("Canvas/NoLivesDialog/YesButton").interactable);
  EXPECT_FALSE(gm().IsRunning());
  EndVideo(GetParam().skip);
  EXPECT_TRUE(gm().IsRunning());
  EXPECT_EQ(gm().currentLives, 1);
  // The stored five uses were spent above. The video renews the booster to 3, and the rescue
  // spends one of those on the single life the player gets back.
  EXPECT_EQ(ExtraLife().GetValue(), 2) << "renewed to 3, then one use spent";
  EXPECT_FALSE(hub().noLivesDialog->visible);
  EXPECT_TRUE(ButtonAt("Canvas/NoLivesDialog/YesButton").interactable);
}

INSTANTIATE_TEST_SUITE_P(Video, RewardVideoTest, testing::Values(VideoCase{true}, VideoCase{false}),
                         [](const auto& info) { return info.param.skip ? "Skipped" : "Watched"; });

TEST_F(BoosterTest, NoLivesRescueWithUsesLeftSpendsOneAtOnce) {
  RunUntilPlayOpens();
  gm().currentLives = 0;
  gm().OnLivesEqualsZero();
  Press("Canvas/NoLivesDialog/YesButton");
  EXPECT_TRUE(gm().IsRunning());
  EXPECT_EQ(gm().currentLives, 1);
  EXPECT_EQ(ExtraLife().GetValue(), 2);
  EXPECT_FALSE(hub().noLivesDialog->visible);
  EXPECT_TRUE(ButtonAt("Canvas/NoLivesDialog/YesButton").interactable);
  // Waits two seconds, so a video that was requested but starts late would still be caught.
  RunSeconds(2);
  EXPECT_FALSE(ads->videoShowing()) << "no video for a booster in hand";
}

TEST_F(BoosterTest, RenewListenersAccumulateAndTheLastBoosterGetsTheOneVideo) {
  RunUntilPlayOpens();
  // Spends all three uses of both boosters, so each press below leads to the renew dialog.
  for (int i = 0; i < 3; ++i) {
    TimePause().DecreaseValue();
    Bang().DecreaseValue();
  }
  Press("Canvas/TimePause");
  EXPECT_EQ(log.Count(LogLevel::Info, "Show Time Puase Dialog"), 1);
  // Closes the dialog without Yes and reopens play, which leaves the time pause's listener on the
  // Yes button.
  hub().renewBoosterDialog->Hide(false);
  gm().Resume();
  Press("Canvas/Bang");
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Show Targets Bang Dialog"));
  EXPECT_EQ(Object("Canvas/RenewBoosterDialog/Booster").GetComponent<Engine::Image>()->sprite,
            gm().boosterSprites[1]);
  // One listener for each time the dialog was opened. A single Yes therefore runs both renewals,
  // and the later one decides what the reward list holds.
  EXPECT_EQ(ButtonAt("Canvas/RenewBoosterDialog/YesButton").onClick.listenerCount(), 2u);

  Press("Canvas/RenewBoosterDialog/YesButton");  // renews the time pause, then the bang
  EXPECT_EQ(hub().rewardEvent.listenerCount(), 4u);
  EndVideo(true);
  EXPECT_EQ(Bang().GetValue(), 3);
  EXPECT_EQ(TimePause().GetValue(), 0) << "the list holds the bang's steps only";
  // Long enough for a second video to appear if each renewal had asked for its own.
  RunSeconds(2);
  EXPECT_FALSE(ads->videoShowing()) << "one click, one video";
}

// ---- free reward -----------------------------------------------------------------------------

TEST_F(StoredBoosterTest, TheFreeRewardCountsDownThenGrantsOneUseOfEachBooster) {
  RunUntilPlayOpens();
  Press("Canvas/TimePause");  // used up: the countdown starts
  hub().renewBoosterDialog->Hide(false);
  gm().Resume();
  Engine::Button& reward = ButtonAt("Canvas/Reward");
  const std::string countdown = "Canvas/Reward/Countdown";

  // Steps of 0.25 are exact in binary, so 30 seconds take exactly 120 steps with no rounding
  // drift. This first one leaves 29.75, shown as 29.
  Frames(1, 0.25);
  EXPECT_EQ(Label(countdown), "29s to Get New Life");
  Press("Canvas/TimePause");  // used up again while counting: nothing added or restarted
  // Steps 2 to 119 leave 0.25, shown as 0. Had the press above restarted the countdown, the label
  // would be well above that.
  Frames(118, 0.25);
  EXPECT_EQ(Label(countdown), "0s to Get New Life");
  Frames(1, 0.25);  // the 120th step reaches 0
  EXPECT_FALSE(reward.interactable);
  // Reaching 0 and unlocking the button are separate steps: the frame that gets to 0 leaves it
  // locked, and the next one unlocks it.
  Frames(1, 0.25);
  EXPECT_TRUE(reward.interactable);

  // Each stored count grows by one: lives 5 to 6, bang 2 to 3, time pause 0 to 1. The reset locks
  // the button and puts seconds back to 30 without starting a new countdown, so the label keeps
  // its last text.
  reward.Press();  // Increase, then Reset_Timer
  EXPECT_EQ(store.PlainValue(kLivesKey), "6");
  EXPECT_EQ(store.PlainValue(kBangKey), "3");
  EXPECT_EQ(store.PlainValue(kTimePauseKey), "1");
  EXPECT_EQ(Label("Canvas/TimePause/Count"), "1");
  EXPECT_FALSE(reward.interactable);
  EXPECT_FALSE(hub().IsRewardOn);
  EXPECT_FLOAT_EQ(hub().seconds, 30.0f);
  Frames(4);
  EXPECT_EQ(TimePause().GetValue(), 1);
  EXPECT_EQ(Bang().GetValue(), 3);
  EXPECT_EQ(ExtraLife().GetValue(), 6);
  EXPECT_EQ(Label(countdown), "0s to Get New Life") << "the step no longer runs";
}

TEST_F(BoosterTest, IncreaseStopsAtTheTopOfTheRangeInsteadOfWrapping) {
  store.SetPlain(kBangKey, "2147483647");  // edited: INT_MAX plus one would wrap negative
  hub().Increase();
  EXPECT_EQ(store.PlainValue(kBangKey), std::to_string(Utility::DataManager::kMaxBoosterCount));
  // A second call at the limit must leave the count unchanged, neither growing past it nor
  // dropping back.
  hub().Increase();
  EXPECT_EQ(store.PlainValue(kBangKey), std::to_string(Utility::DataManager::kMaxBoosterCount));
}

TEST_F(BoosterTest, IncreaseStoresZeroForACountNeverStored) {
  // Start-up has already stored 3 for this booster, so the entry has to be removed again to look
  // as if it had never been stored. Increase then writes 0 for it rather than 1, while the lives
  // count, which is present, goes from 3 to 4.
  store.store().DeleteKey(Utility::Base64::Encrypt(kBangKey));
  hub().Increase();
  EXPECT_EQ(store.PlainValue(kBangKey), "0");
  EXPECT_EQ(store.PlainValue(kLivesKey), "4");
}

}  // namespace
}  // namespace Swatfall::Game
