#pragma once
// Small helpers shared by the audio tests.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace AudioTest {

inline int Peak(const std::vector<int16_t>& samples, size_t from = 0, size_t to = SIZE_MAX) {
  int peak = 0;
  for (size_t i = from; i < std::min(to, samples.size()); ++i)
    peak = std::max(peak, std::abs(int{samples[i]}));
  return peak;
}

/// Root mean square of one channel (0 left, 1 right) over frames [from, to).
inline double Rms(const std::vector<int16_t>& samples, size_t from, size_t to, int channel = 0) {
  double sum = 0.0;
  size_t n = 0;
  for (size_t f = from; f < to && 2 * f + 1 < samples.size(); ++f, ++n) {
    double v = samples[2 * f + static_cast<size_t>(channel)];
    sum += v * v;
  }
  return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

/// Sets an environment variable for the life of the object (SDL reads its drivers from there).
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_.c_str(), old_->c_str(), 1);
    else
      unsetenv(name_.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace AudioTest
