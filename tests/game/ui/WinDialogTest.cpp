/*
 * Checks the win dialog both on its own and as the end of a won level, inside a play scene stepped
 * frame by frame. The dialog is first given stars, a title and a score, then shown, and simulated
 * time is advanced to look at it before, during and after its timed parts. Those parts are a slide
 * bar that starts after a delay, stars that land in turn and a score that counts up. The last test
 * starts from the game manager instead, and follows a win through the level objects and the stored
 * data to the opened dialog.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/PlaySceneFixture.hpp"
#include "game/play/Cursor.hpp"
#include "game/play/GameManager.hpp"
#include "game/ui/BlackArea.hpp"
#include "game/ui/Levels.hpp"
#include "game/ui/WinDialog.hpp"
#include "tests/utility/StoreTestSupport.hpp"
#include "utility/DataManager.hpp"
#include "utility/ImageFill.hpp"

namespace Swatfall::Game {
namespace {

using Stars = WinDialog::StarsNumber;

class WinDialogTest : public GameTest::PlaySceneTest {
 protected:
  void SetUp() override {
    PlaySceneTest::SetUp();
    // One frame runs before any test body, so each test starts with the dialog already inactive
    // and has to show it itself.
    rt->Frame(1.0 / 60);
    win = WinDialog::instance.get();
    ASSERT_NE(win, nullptr);
    bar = win->starsSlide.get();
    ASSERT_NE(bar, nullptr);
    // isRunning is false both before the bar starts and after it ends. The count tells the two
    // apart: 0 means it never finished, 1 that it ran once.
    bar->onFinishEvent.AddListener([this] { ++barFinished; });
  }
  bool StarOn(int slot) const {
    // Reads the lit star inside the slot, not the slot object itself, which is there for unearned
    // stars too.
    return win->stars[static_cast<size_t>(slot)]->Find("StarOn")->gameObject().activeSelf();
  }
  std::string Text(const char* child) const {
    return win->transform().Find(child)->GetComponent<Engine::Text>()->text();
  }

  WinDialog* win = nullptr;
  Utility::ImageFill* bar = nullptr;
  int barFinished = 0;
};

TEST_F(WinDialogTest, HidesItselfOnItsFirstFrame) {
  EXPECT_FALSE(win->gameObject().activeSelf());
  EXPECT_FALSE(win->visible);
  EXPECT_TRUE(win->WinDialogAnimator);
}

TEST_F(WinDialogTest, TwoStarsShowTwoSlotsAndTheBarCountsUpToTwoThirds) {
  win->SetStars(Stars::TWO);
  EXPECT_TRUE(StarOn(0));
  EXPECT_TRUE(StarOn(1));
  EXPECT_FALSE(StarOn(2));
  win->Show();
  EXPECT_TRUE(win->gameObject().activeSelf());
  EXPECT_TRUE(win->visible);
  EXPECT_TRUE(BlackArea::instance->gameObject().activeSelf());
  RunSeconds(0.1);
  EXPECT_EQ(win->WinDialogAnimator->currentStateName(), "Open");
  EXPECT_FALSE(bar->isRunning) << "the bar waits 0.2 s";
  // Now 0.25 s after Show, just past the 0.2 s wait. The fill is still moving, so it is sampled
  // here and compared 0.2 s later.
  RunSeconds(0.15);
  ASSERT_TRUE(bar->isRunning);
  EXPECT_FLOAT_EQ(bar->toValue, 2.0f / 3.0f);
  const float early = bar->image->fillAmount();
  RunSeconds(0.2);
  EXPECT_GT(bar->image->fillAmount(), early);
  RunSeconds(0.6);
  EXPECT_FALSE(bar->isRunning);
  EXPECT_FLOAT_EQ(bar->image->fillAmount(), 2.0f / 3.0f);
  EXPECT_EQ(barFinished, 1);
}

TEST_F(WinDialogTest, ZeroStarsRunTheBarFromZeroToZeroAndFinishAtOnce) {
  win->SetStars(Stars::ZERO);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(StarOn(i));
  win->Show();
  // Only 0.05 s past the bar's wait. A bar that took its usual time from 0 to 0 would still be
  // running here.
  RunSeconds(0.25);
  EXPECT_EQ(barFinished, 1);
  EXPECT_FALSE(bar->isRunning);
}

TEST_F(WinDialogTest, HideBeforeTheBarStartsDropsItAndClosesEverything) {
  win->SetStars(Stars::THREE);
  win->Show();
  RunSeconds(0.1);
  win->Hide();
  EXPECT_FALSE(win->gameObject().activeSelf());
  EXPECT_FALSE(win->visible);
  EXPECT_FALSE(BlackArea::instance->gameObject().activeSelf());
  // 0.6 s after Show, well beyond the 0.2 s wait, so a start left pending by Hide would show up as
  // a running or finished bar.
  RunSeconds(0.5);
  EXPECT_FALSE(bar->isRunning);
  EXPECT_EQ(barFinished, 0);
}

TEST_F(WinDialogTest, TitleAndScoreTexts) {
  win->SetLevelTitle("Level 3");
  // An empty title is ignored, so the one set before it stays.
  win->SetLevelTitle("");
  EXPECT_EQ(Text("Title"), "Level 3");
  win->SetScore(40.0f);
  EXPECT_EQ(Text("Score"), "40");
  // Whole numbers keep all their digits up to 9999999, which a float holds exactly. From 1e7 the
  // text changes to an exponent of at least two digits.
  const struct {
    float value;
    const char* text;
  } cases[] = {{0.0f, "0"},     {1250.0f, "1250"}, {9999999.0f, "9999999"},
               {12.5f, "12.5"}, {1e7f, "1E+07"},   {-5.0f, "-5"}};
  for (const auto& c : cases) EXPECT_EQ(WinDialog::FormatScore(c.value), c.text) << c.value;
}

TEST_F(WinDialogTest, FewerThanThreeSlotsIsAnErrorAfterTheStarsAreKept) {
  win->stars.pop_back();
  // One star would fit in the two slots left, yet the call throws: three slots are required
  // whatever the number earned. The number is assigned before that check, so it survives the
  // exception.
  EXPECT_THROW(win->SetStars(Stars::ONE), std::runtime_error);
  EXPECT_EQ(win->starsNumber, Stars::ONE);
}

TEST_F(WinDialogTest, WithoutAnAnimatorShowDoesNothing) {
  win->WinDialogAnimator.reset();
  win->Show();
  RunSeconds(0.5);
  EXPECT_FALSE(win->gameObject().activeSelf());
  EXPECT_FALSE(win->visible);
  EXPECT_FALSE(bar->isRunning);
}

// The celebration as the dialog opens: the earned stars wait hidden and land one by one from
// larger than their size, while the score counts up from 0 to exactly the score set.
TEST_F(WinDialogTest, EarnedStarsLandOneByOneWhileTheScoreCountsUp) {
  win->SetStars(Stars::TWO);
  win->SetScore(1250);
  win->Show();
  // SetStars had lit two slots and SetScore had set the text. Opening the dialog puts both back to
  // their starting state by its first frame.
  rt->Frame(1.0 / 60);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(StarOn(i)) << i;
  EXPECT_EQ(Text("Score"), "0");
  // The delays are read from the dialog, so the test follows a change of timing. The extra 0.05 s
  // has to fall within the first star's landing and before the second star appears.
  RunSeconds(win->firstStarDelay + 0.05);
  EXPECT_TRUE(StarOn(0));
  EXPECT_FALSE(StarOn(1));
  EXPECT_GT(win->stars[0]->Find("StarOn")->localScale().x, 1.0f) << "still landing";
  const int counted = std::stoi(Text("Score"));
  EXPECT_GT(counted, 0);
  EXPECT_LT(counted, 1250);
  RunSeconds(win->starInterval);
  EXPECT_TRUE(StarOn(1));
  RunSeconds(2.0);
  EXPECT_TRUE(StarOn(0) && StarOn(1));
  EXPECT_FALSE(StarOn(2)) << "an unearned star never lands";
  EXPECT_EQ(win->stars[0]->Find("StarOn")->localScale().x, 1.0f);
  EXPECT_EQ(Text("Score"), "1250");
}

// The whole win: play opens, every (zero) counter is full, the level is stored and the dialog
// comes up one second later with the level, the score and the stars of the moment.
TEST_F(WinDialogTest, AWonLevelIsStoredAndItsDialogOpensOneSecondLater) {
  UtilityTest::TempStore store;
  // Locked beforehand, so that finding it unlocked later is the work of the win.
  level(2).isLocked = true;
  // At most 600 frames, ten simulated seconds. If play never opens, the assertion below fails
  // instead of the loop hanging.
  for (int i = 0; i < 600 && !GameManager::instance->IsRunning(); ++i) rt->Frame(1.0 / 60);
  ASSERT_TRUE(GameManager::instance->IsRunning());
  Cursor::instance->EnableTrail();
  GameManager::instance->levelScore = 120;
  GameManager::instance->CheckLevelComplete();
  EXPECT_FALSE(GameManager::instance->IsRunning());
  EXPECT_FALSE(Cursor::instance->trailRenderer->activeSelf());
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Info, "Level is completed"));
  EXPECT_EQ(level(1).score, 120);
  EXPECT_EQ(level(1).starsNumber, Stars::THREE);
  EXPECT_FALSE(level(2).isLocked);
  EXPECT_TRUE(level(2).isLastRreached);
  EXPECT_EQ(Utility::DataManager::GetLevelScore(1), 120);
  EXPECT_EQ(Utility::DataManager::GetLevelStars(1), Stars::THREE);
  EXPECT_FALSE(Utility::DataManager::IsLevelLocked(2));
  EXPECT_FALSE(Levels::levelsCompleted);

  // 0.9 s is short of the one second delay and 0.9 + 0.15 = 1.05 s is past it, which pins the
  // opening between the two.
  RunSeconds(0.9);
  EXPECT_FALSE(win->visible);
  RunSeconds(0.15);
  EXPECT_TRUE(win->visible);
  EXPECT_EQ(Text("Title"), "LEVEL 01");
  RunSeconds(2.5);  // the celebration is over
  EXPECT_EQ(Text("Score"), "120");
  EXPECT_TRUE(StarOn(2));
  // Play is closed: a second check wins nothing more.
  GameManager::instance->CheckLevelComplete();
  EXPECT_EQ(log.Count(Engine::LogLevel::Info, "Level is completed"), 1);
}

}  // namespace
}  // namespace Swatfall::Game
