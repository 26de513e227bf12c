#pragma once
// Counts the vibrations asked for while it lives, with the game time of each, so a test can say
// "the wrong squash vibrated once" or "with vibration off nothing vibrated". Main thread only.
#include <functional>
#include <vector>

namespace Engine {

class VibrationRecorder {
 public:
  /// `clock` gives the time recorded with each vibration (a runtime's game time, say); without
  /// one each is recorded at -1.
  explicit VibrationRecorder(std::function<double()> clock = {});
  ~VibrationRecorder();
  VibrationRecorder(const VibrationRecorder&) = delete;
  VibrationRecorder& operator=(const VibrationRecorder&) = delete;

  int count() const { return static_cast<int>(times_.size()); }
  /// Game time of each vibration, oldest first.
  const std::vector<double>& times() const { return times_; }
  void Clear() { times_.clear(); }

 private:
  std::function<double()> clock_;
  std::vector<double> times_;
  int observer_ = -1;
};

}  // namespace Engine
