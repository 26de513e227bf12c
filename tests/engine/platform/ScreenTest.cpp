/*
 * Checks the screen's static settings: size and dpi fall back to usable values on bad input, and
 * the sleep timeout is kept until SDL video runs, then passed on as SDL's screen saver switch.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/Screen.hpp"

namespace Engine {
namespace {

TEST(ScreenTest, SizeAndDpi) {
  Screen::SetSize(1080, 1920);
  EXPECT_EQ(Screen::width(), 1080);
  EXPECT_EQ(Screen::height(), 1920);
  Screen::SetSize(-5, 10);
  EXPECT_EQ(Screen::width(), 0);

  EXPECT_EQ(Screen::dpi(), Screen::kDefaultDpi);
  Screen::SetDpi(320);
  EXPECT_EQ(Screen::dpi(), 320.0f);
  // NaN compares false with everything, so a plain "dpi <= 0" test would let it through.
  Screen::SetDpi(std::nanf(""));
  EXPECT_EQ(Screen::dpi(), Screen::kDefaultDpi);
}

TEST(ScreenTest, SleepTimeoutIsRememberedBeforeVideoAndAppliedAfter) {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "video already started by another test";
  Screen::SetSleepTimeout(SleepTimeout::NeverSleep);  // no SDL call without video
  EXPECT_EQ(Screen::sleepTimeout(), SleepTimeout::NeverSleep);
  // The opposite of SDL's own default, so the check after ApplySleepTimeout can tell them apart.
  Screen::SetSleepTimeout(SleepTimeout::SystemSetting);

  SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  // Starting video keeps the display awake by default; the remembered choice must win.
  Screen::ApplySleepTimeout();
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
  Screen::SetSleepTimeout(SleepTimeout::NeverSleep);
  EXPECT_FALSE(SDL_IsScreenSaverEnabled());
  Screen::SetSleepTimeout(SleepTimeout::SystemSetting);
  EXPECT_TRUE(SDL_IsScreenSaverEnabled());
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace Engine
