/*
 * Both figures come from one POSIX clock read, its seconds and nanoseconds joined into a double; a
 * failed read gives 0.
 */
#include "engine/platform/CpuTime.hpp"

#include <ctime>

namespace Engine::CpuTime {
namespace {

double Read(clockid_t clock) {
  timespec t{};
  if (clock_gettime(clock, &t) != 0) return 0.0;
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

double ThreadSeconds() { return Read(CLOCK_THREAD_CPUTIME_ID); }

double ProcessSeconds() { return Read(CLOCK_PROCESS_CPUTIME_ID); }

}  // namespace Engine::CpuTime
