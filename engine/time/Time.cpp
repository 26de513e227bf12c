#include "engine/time/Time.hpp"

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

}  // namespace Engine
