/*
 * Keeps window size, dpi and sleep choice in one function-local state shared by the accessors. The
 * sleep choice is stored before it is applied, so ApplySleepTimeout can hand it to SDL at once or
 * later, when video is up.
 */
#include "engine/platform/Screen.hpp"

#include <SDL.h>

#include <algorithm>

namespace Engine {

namespace {

struct ScreenState {
  int width = 0;
  int height = 0;
  float dpi = Screen::kDefaultDpi;
  SleepTimeout sleepTimeout = SleepTimeout::SystemSetting;
};

ScreenState& State() {
  static ScreenState state;
  return state;
}

}  // namespace

int Screen::width() { return State().width; }
int Screen::height() { return State().height; }

void Screen::SetSize(int width, int height) {
  State().width = std::max(width, 0);
  State().height = std::max(height, 0);
}

float Screen::dpi() { return State().dpi; }

// NaN fails the comparison too, so it falls back to the default like zero and negatives.
void Screen::SetDpi(float dpi) { State().dpi = dpi > 0.0f ? dpi : kDefaultDpi; }

void Screen::SetSleepTimeout(SleepTimeout timeout) {
  State().sleepTimeout = timeout;
  ApplySleepTimeout();
}

SleepTimeout Screen::sleepTimeout() { return State().sleepTimeout; }

void Screen::ApplySleepTimeout() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  if (State().sleepTimeout == SleepTimeout::NeverSleep) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
}

}  // namespace Engine
