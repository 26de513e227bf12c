#include "engine/time/Time.hpp"

#include <SDL.h>

#include <algorithm>

namespace Engine {

void Time::BeginFrame(double rawSeconds) {
  ++frameCount_;
  double raw = std::max(0.0, rawSeconds);
  double capped = std::min(raw, static_cast<double>(kMaximumDeltaTime));
  unscaledDeltaTime_ = static_cast<float>(capped);
  deltaTime_ = static_cast<float>(capped * timeScale_);
  unscaledTime_ += capped;
  time_ += capped * timeScale_;
  // Smoothed like a low-pass filter; the first frame seeds it.
  smoothDeltaTime_ =
      frameCount_ == 1 ? deltaTime_ : smoothDeltaTime_ + (deltaTime_ - smoothDeltaTime_) * 0.2f;
}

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
