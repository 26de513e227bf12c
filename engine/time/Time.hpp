#pragma once
// Game time of one runtime. Advanced once per frame by the runtime with the clock's raw frame
// time; components read it through their runtime.

#include <limits>

namespace Engine {

class Time {
 public:
  static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;
  static constexpr float kFixedDeltaTime = 0.02f;

  /// Scaled game seconds of this frame, capped at 1/3 s.
  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  /// Exponentially smoothed deltaTime.
  float smoothDeltaTime() const { return smoothDeltaTime_; }
  float fixedDeltaTime() const { return kFixedDeltaTime; }
  /// Scaled game seconds since the start of the run (at the start of this frame).
  float time() const { return static_cast<float>(time_); }
  double timeAsDouble() const { return time_; }
  float unscaledTime() const { return static_cast<float>(unscaledTime_); }
  double unscaledTimeAsDouble() const { return unscaledTime_; }
  float realtimeSinceStartup() const { return static_cast<float>(unscaledTime_); }
  /// Frames begun since the start of the run; the first frame is 1.
  long long frameCount() const { return frameCount_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float s) { timeScale_ = s < 0.0f ? 0.0f : s; }
  /// True while fixed steps run, so fixed-step code reading deltaTime gets the fixed step.
  bool inFixedStep() const { return inFixedStep_; }

  /// Begins a frame that lasted `rawSeconds` of real (or virtual) time.
  void BeginFrame(double rawSeconds);
  void SetInFixedStep(bool v) { inFixedStep_ = v; }

 private:
  float deltaTime_ = 0.0f;
  float unscaledDeltaTime_ = 0.0f;
  float smoothDeltaTime_ = 0.0f;
  double time_ = 0.0;
  double unscaledTime_ = 0.0;
  long long frameCount_ = 0;
  float timeScale_ = 1.0f;
  bool inFixedStep_ = false;
};

/// True once game time `now` is `seconds` on from `start`. Waits are written in float, and 0.05
/// widened to double is 0.0500000007: compared exactly, a wait that falls on a frame boundary
/// (0.05 s at 60 frames a second) would end a frame late. A few float steps of tolerance absorb
/// that, and the rounding of sums of frame times, far below any frame time.
inline bool WaitOver(double now, double start, double seconds) {
  constexpr double kTolerance = 4.0 * std::numeric_limits<float>::epsilon();
  return now - start >= seconds - seconds * kTolerance;
}

/// Where frame times come from: the wall clock for a window (RealClock, in the platform layer),
/// a fixed step for headless runs.
class Clock {
 public:
  virtual ~Clock() = default;
  /// Seconds since the previous call (the first call gives the nominal frame time).
  virtual double NextFrameSeconds() = 0;
};

class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(double frameSeconds = 1.0 / 60.0) : frame_(frameSeconds) {}
  double NextFrameSeconds() override { return frame_; }
  void SetFrameSeconds(double s) { frame_ = s; }

 private:
  double frame_;
};

}  // namespace Engine
