/*
 * Measures the seconds between successive calls with SDL's performance counter; the first call has
 * no predecessor and reports 1/60.
 */
#include "engine/platform/RealClock.hpp"

#include <SDL.h>

namespace Engine {

double RealClock::NextFrameSeconds() {
  unsigned long long now = SDL_GetPerformanceCounter();
  double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  if (last_ == 0) {
    last_ = now;
    return 1.0 / 60.0;
  }
  double s = static_cast<double>(now - last_) / freq;
  last_ = now;
  return s;
}

}  // namespace Engine
