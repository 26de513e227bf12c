/*
 * Prints the wall-clock and CPU time the process took to reach its first drawn frame, once, if the
 * launch time is in the environment.
 */
#include "engine/driver/StartReport.hpp"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace Engine::StartReport {

void AfterDrawnFrame() {
  static bool reported = false;
  if (reported) return;
  // Set before the environment is read, so later frames return at once even when nothing was asked
  // for.
  reported = true;
  const char* launch = std::getenv("SWATFALL_LAUNCH_NS");
  if (!launch) return;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const double wall = (static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec) -
                       std::strtod(launch, nullptr)) /
                      1e6;
  rusage use{};
  getrusage(RUSAGE_SELF, &use);
  const double cpu = static_cast<double>(use.ru_utime.tv_sec + use.ru_stime.tv_sec) * 1e3 +
                     static_cast<double>(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e3;
  std::fprintf(stderr, "first-frame wall_ms=%.3f cpu_ms=%.3f\n", wall, cpu);
  std::fflush(stderr);
}

}  // namespace Engine::StartReport
