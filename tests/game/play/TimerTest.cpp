/*
 * Checks the countdown through its counter, its label and the label's colour. The fixture selects
 * the catalogue's single level and creates the star bar before the timer. Run takes the total time
 * from the level's star period; each tick then adds a hundredth of a second, works out the seconds
 * left and updates the text and the bar. Some tests call the tick directly to get an exact count,
 * others run game frames to check the repeating call.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/ui/Text.hpp"
#include "game/play/Progress.hpp"
#include "game/play/Timer.hpp"
#include "support/TestPaths.hpp"
#include "utility/Colors.hpp"
#include "utility/LevelsManager.hpp"

namespace Swatfall::Game {
namespace {

using Utility::LevelsManager;

// A catalogue of one level of star period 30, a bare star bar and the countdown on a text.
class TimerTest : public testing::Test {
 protected:
  void SetUp() override {
    rt.NewScene("Test");
    auto& catalogue = rt.CreateObject("Catalogue").AddComponent<LevelsManager>();
    catalogue.levels.resize(1);
    // The full time is four star periods, so 30 gives the 120 seconds the tests expect.
    catalogue.levels[0].starsTimePeriod = 30;
    LevelsManager::instance = &catalogue;
    // Level ids start at 1, so this selects levels[0]; 0 means no level. The id is static, which
    // is why TearDown puts it back.
    LevelsManager::Level::SelectedLevelID = 1;
    rt.CreateObject("Bar").AddComponent<Progress>();
    Engine::GameObject& go = rt.CreateObject("Time");
    text = &go.AddComponent<Engine::Text>();
    // Set before the timer is added, since the timer records the text's colour as the one to
    // return to when the time is not short.
    text->color = kBlue;
    timer = &go.AddComponent<Timer>();
  }
  void TearDown() override { LevelsManager::Level::SelectedLevelID = 0; }

  // Calls the tick by hand, so no game time passes and the repeating call does not add ticks of
  // its own.
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) timer->Wait();
  }

  static constexpr Engine::Color kBlue{0, 0, 1, 1};
  Engine::Runtime rt{TestPaths::Data("/content")};
  Engine::Text* text = nullptr;
  Timer* timer = nullptr;
};

TEST_F(TimerTest, CreatedPausedWithTheTextAndItsColourTaken) {
  EXPECT_EQ(Timer::instance.get(), timer);
  EXPECT_EQ(timer->uiText.get(), text);
  EXPECT_EQ(timer->timeInitialColor, kBlue);
  EXPECT_TRUE(timer->IsPaused());
  EXPECT_FALSE(timer->IsInvoking("Wait"));
}

TEST_F(TimerTest, TicksAreSinglePrecisionSumsOfAHundredth) {
  timer->Run();
  EXPECT_EQ(timer->totalTime, 120);
  Ticks(1);
  EXPECT_EQ(text->text(), "02:00");
  Ticks(99);
  // 100 float additions of 0.01 land just below 1.
  EXPECT_LT(timer->timeCounter, 1.0f);
  EXPECT_EQ(text->text(), "02:00");
  // The 101st tick takes the sum past 1, so one whole second has elapsed and 119 are left.
  Ticks(1);
  EXPECT_EQ(text->text(), "01:59");
  EXPECT_EQ(timer->timeInSeconds, 119);
  // The bar is fed the elapsed time.
  EXPECT_EQ(Progress::instance->starsCount, 3);
}

TEST_F(TimerTest, TheRepeatingTickKeepsPaceWithGameTime) {
  // Has to be set before the first frame, where the timer starts. After 2.5 seconds two whole
  // seconds have gone, so 118 are left and the label reads 01:58.
  timer->runOnStart = true;
  rt.Run(150);  // 2.5 s at 60 frames a second
  EXPECT_NEAR(timer->timeCounter, 2.5f, 0.02f);
  EXPECT_EQ(text->text(), "01:58");
}

TEST_F(TimerTest, TextAndColourFollowTheSecondsLeft) {
  // The text turns red from ten seconds down, and negative values show as 00:00.
  const struct {
    int seconds;
    const char* text;
    bool red;
  } cases[] = {{125, "02:05", false}, {60, "01:00", false}, {11, "00:11", false}, {10, "00:10", true},
               {0, "00:00", true},    {-1, "00:00", true},  {-842, "00:00", true}};
  for (const auto& c : cases) {
    timer->timeInSeconds = c.seconds;
    timer->ApplyTime();
    EXPECT_EQ(text->text(), c.text) << c.seconds;
    EXPECT_EQ(text->color, c.red ? Utility::Colors::redColor : kBlue) << c.seconds;
  }
}

TEST_F(TimerTest, NumbersGetALeadingZeroUpToNine) {
  const struct {
    int number;
    // A number below ten just gets a 0 in front, so -1 becomes 0-1; a caller has to clamp
    // negatives first.
    const char* text;
  } cases[] = {{5, "05"}, {0, "00"}, {9, "09"}, {10, "10"}, {12, "12"}, {-1, "0-1"}};
  for (const auto& c : cases) EXPECT_EQ(Timer::GetNumberWithZeroFormat(c.number), c.text) << c.number;
}

TEST_F(TimerTest, PausedTicksCountNothing) {
  timer->Run();
  Ticks(50);
  const float before = timer->timeCounter;
  timer->Pause();
  Ticks(30);
  EXPECT_EQ(timer->timeCounter, before);
  timer->Resume();
  Ticks(1);
  EXPECT_EQ(timer->timeCounter, before + 0.01f);
}

TEST_F(TimerTest, MoreTimeWindsBackByPeriodsButNotInTheFirstSecondNorBelowZero) {
  timer->Run();
  Ticks(99);
  const float firstSecond = timer->timeCounter;
  // Two periods are 60 seconds: 120.01 goes back to 60.01, and 30.5 stops at 0. Here the counter
  // is still below 1, so the call changes nothing.
  timer->IncreaseTime(2.0f);
  EXPECT_EQ(timer->timeCounter, firstSecond);

  timer->timeCounter = 120.01f;  // just past the end
  timer->Pause();
  timer->IncreaseTime(2.0f);
  EXPECT_FLOAT_EQ(timer->timeCounter, 60.01f);
  EXPECT_TRUE(timer->IsPaused()) << "the pause is the caller's business";
  timer->Resume();
  Ticks(1);
  EXPECT_EQ(text->text(), "01:00");

  timer->timeCounter = 30.5f;
  timer->IncreaseTime(2.0f);
  EXPECT_EQ(timer->timeCounter, 0.0f);
}

TEST_F(TimerTest, TimeTakenPastTheEndShowsZeroNeverANegativeClock) {
  timer->Run();
  // 1.5 seconds of ticks get past the first second, in which IncreaseTime does nothing. Thirty
  // periods of 30 seconds then add 900, which leaves about 120 - 901 = -781 seconds.
  Ticks(150);
  timer->IncreaseTime(-30.0f);  // 15 minutes taken away
  Ticks(1);
  EXPECT_LT(timer->timeInSeconds, -700);
  EXPECT_EQ(text->text(), "00:00");
  EXPECT_EQ(text->color, Utility::Colors::redColor);
}

TEST_F(TimerTest, StopEndsTheTickAndResetStartsAgainFromTheFullTime) {
  timer->Run();
  rt.Run(30);
  EXPECT_GT(timer->timeCounter, 0.0f);
  timer->Stop();
  EXPECT_FALSE(timer->IsInvoking());
  const float stopped = timer->timeCounter;
  rt.Run(30);
  EXPECT_EQ(timer->timeCounter, stopped);
  // Stop kept the counter where it was; Reset clears it and schedules the tick again.
  timer->Reset();
  EXPECT_EQ(timer->timeCounter, 0.0f);
  EXPECT_TRUE(timer->IsInvoking("Wait"));
}

TEST_F(TimerTest, WithoutASelectedLevelRunDoesNothing) {
  LevelsManager::Level::SelectedLevelID = 0;
  timer->Run();
  EXPECT_TRUE(timer->IsPaused());
  EXPECT_FALSE(timer->IsInvoking());
}

}  // namespace
}  // namespace Swatfall::Game
