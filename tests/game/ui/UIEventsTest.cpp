/*
 * Exercises the hub that handles the play scene's buttons and dialogs, using a running level from
 * the shared fixture. Most tests first run frames until play has opened, then call a button event
 * or let time pass, and check the dialogs together with the game manager's running state, the
 * timer's pause or the selected level. Scene changes and timed effects need further frames before
 * their results can be read.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/ui/Image.hpp"
#include "game/PlaySceneFixture.hpp"
#include "game/play/GameManager.hpp"
#include "game/play/Progress.hpp"
#include "game/play/Timer.hpp"
#include "game/ui/Dialog.hpp"
#include "game/ui/UIEvents.hpp"

namespace Swatfall::Game {
namespace {

using Engine::LogLevel;

class UIEventsTest : public GameTest::PlaySceneTest {
 protected:
  /// Runs until the game manager has opened play (after the 4 s targets dialog).
  void RunUntilPlayOpens() {
    // 600 frames at 1/60 s give a limit of 10 s, well past the 4 s dialog, so a game that never
    // opens fails the assertion instead of hanging the test.
    for (int i = 0; i < 600 && !GameManager::instance->IsRunning(); ++i) rt->Frame(1.0 / 60);
    ASSERT_TRUE(GameManager::instance->IsRunning());
  }
  // An active object is not enough; the dialog must also report itself visible. An empty reference
  // counts as not shown.
  static bool Shown(const Engine::Ref<Dialog>& d) { return d && d->gameObject().activeSelf() && d->visible; }
};

TEST_F(UIEventsTest, CreationClaimsTheHubAndHidesEveryDialogItFinds) {
  UIEvents* hub = UIEvents::instance.get();
  ASSERT_NE(hub, nullptr);
  const Engine::Ref<Dialog> found[] = {hub->noTimeDialog, hub->noLivesDialog, hub->leaveConfirmDialog};
  for (const auto& d : found) {
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->gameObject().activeSelf()) << d->name();
  }
  // Dialogs this scene does not have stay empty.
  EXPECT_FALSE(hub->playConfirmDialog);
  EXPECT_FALSE(hub->renewBoosterDialog);
  EXPECT_FLOAT_EQ(hub->seconds, 30.0f);
}

TEST_F(UIEventsTest, TheTimeOutDialogOpensOneSecondAfterTheBarFinishes) {
  level().starsTimePeriod = 2;  // 8 s of play
  // -1 means not finished yet. The listener records only the first finish, so a repeated callback
  // could not move the time the later checks are measured from.
  double finishedAt = -1.0;
  Progress::instance->onFinishCallBack.AddListener([&] {
    if (finishedAt < 0.0) finishedAt = rt->time().timeAsDouble();
  });
  RunUntilPlayOpens();
  while (finishedAt < 0.0 && rt->time().timeAsDouble() < 20.0) rt->Frame(1.0 / 60);
  // Also catches the loop giving up at 20 s, since finishedAt would still be -1.
  ASSERT_GT(finishedAt, 8.0);
  EXPECT_LT(finishedAt, 8.1);
  EXPECT_FALSE(GameManager::instance->IsRunning());
  EXPECT_TRUE(Timer::instance->IsPaused());

  const Engine::Ref<Dialog>& noTime = UIEvents::instance->noTimeDialog;
  while (rt->time().timeAsDouble() < finishedAt + 0.95) rt->Frame(1.0 / 60);
  // Brackets the one-second delay: nothing at about 0.95 s after the finish, then the dialog once
  // another 0.1 s has passed, at about 1.05 s.
  EXPECT_FALSE(Shown(noTime));
  EXPECT_FALSE(log.Contains(LogLevel::Info, "Show Timeout dialog"));
  RunSeconds(0.1);
  EXPECT_TRUE(Shown(noTime));
  EXPECT_EQ(log.Count(LogLevel::Info, "Show Timeout dialog"), 1);
  // The bar stops with the countdown: the dialog is not asked for again.
  RunSeconds(2.0);
  EXPECT_EQ(log.Count(LogLevel::Info, "Show Timeout dialog"), 1);
  EXPECT_FALSE(log.Contains(LogLevel::Error, ""));
}

TEST_F(UIEventsTest, LeaveDialogOpensOnlyWhileTheGameRunsAndPausesIt) {
  UIEvents& hub = *UIEvents::instance;
  rt->Frame(1.0 / 60);
  // The call must be ignored at this point, so the same call after play opens shows that the
  // running state makes the difference.
  hub.ShowLeaveConfirmDialog();  // still starting: the targets dialog is up
  EXPECT_FALSE(Shown(hub.leaveConfirmDialog));
  RunUntilPlayOpens();
  hub.ShowLeaveConfirmDialog();
  EXPECT_TRUE(Shown(hub.leaveConfirmDialog));
  EXPECT_FALSE(GameManager::instance->IsRunning());
  EXPECT_TRUE(Timer::instance->IsPaused());
  hub.ResumeGameButtonEvent();
  EXPECT_TRUE(GameManager::instance->IsRunning());
  EXPECT_FALSE(Timer::instance->IsPaused());
  // Pausing by button stops the game just as the leave dialog does.
  hub.PauseButtonEvent();
  EXPECT_FALSE(GameManager::instance->IsRunning());
}

TEST_F(UIEventsTest, NoLivesPausesAndShowsItsDialogAtOnce) {
  RunUntilPlayOpens();
  // No frame runs between this call and the checks, so the dialog has to open within the call
  // itself.
  GameManager::instance->OnLivesEqualsZero();
  EXPECT_TRUE(Shown(UIEvents::instance->noLivesDialog));
  EXPECT_FALSE(GameManager::instance->IsRunning());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "You have no lives"));
}

TEST_F(UIEventsTest, WinDialogNextGoesToTheNextLevelOrAfterTheLastToTheLevelList) {
  RunUntilPlayOpens();
  // The selected level moves from 1 to 2 at once, while the scene change gets 0.1 s of frames
  // before it is checked.
  UIEvents::instance->WinDialogNextButtonEvent();
  EXPECT_EQ(Utility::LevelsManager::Level::SelectedLevelID, 2);
  RunSeconds(0.1);
  EXPECT_EQ(rt->activeScene().name(), "Game");
  // The hub is fetched through instance again after the scene change, not kept from before it.
  ASSERT_TRUE(UIEvents::instance);

  UIEvents::instance->WinDialogNextButtonEvent();  // level 2 is the last
  RunSeconds(0.1);
  EXPECT_EQ(rt->activeScene().name(), "Levels");
  // Going past the last level leaves the selection at 2; it must not become 3.
  EXPECT_EQ(Utility::LevelsManager::Level::SelectedLevelID, 2);
}

TEST_F(UIEventsTest, BackButtonGoesToThePreviousLevelButNotBeforeTheFirst) {
  RunUntilPlayOpens();
  // Level 1 is selected here, so the number must stay at 1 and not drop to 0.
  UIEvents::instance->GameBackButtonEvent();
  RunSeconds(0.1);
  EXPECT_EQ(Utility::LevelsManager::Level::SelectedLevelID, 1);
  UIEvents::instance->GameNextButtonEvent();
  RunSeconds(0.1);
  EXPECT_EQ(Utility::LevelsManager::Level::SelectedLevelID, 2);
  UIEvents::instance->GameBackButtonEvent();
  EXPECT_EQ(Utility::LevelsManager::Level::SelectedLevelID, 1);
}

TEST_F(UIEventsTest, ALoadingBarFillsInTwoAndAHalfSecondsThenItsPanelGoes) {
  Engine::GameObject& panel = rt->CreateObject("LoadPanel", nullptr, true);
  auto& bar = rt->CreateObject("LoadingBar", &panel, true).AddComponent<Engine::Image>();
  // The bar starts empty, so its later fill depends only on the time run here.
  bar.SetFillAmount(0.0f);
  UIEvents::instance->LoadingBar = &bar;
  UIEvents::instance->LoadPanel = &panel;
  RunSeconds(2.4);
  EXPECT_TRUE(panel.activeSelf());
  // Filling in 2.5 s gives 2.4 / 2.5 = 0.96. One frame adds about 0.007, so the tolerance allows
  // for being a single frame off.
  EXPECT_NEAR(bar.fillAmount(), 0.96f, 0.01f);
  // Brings the total to 2.55 s, just past the full bar, when the panel must be hidden.
  RunSeconds(0.15);
  EXPECT_FALSE(panel.activeSelf());
}

}  // namespace
}  // namespace Swatfall::Game
