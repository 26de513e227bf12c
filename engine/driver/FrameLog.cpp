/*
 * Measures a frame as the gap between two successive calls, so each line is written one call late
 * and the last frame is not logged.
 */
#include "engine/driver/FrameLog.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace Engine::FrameLog {
namespace {

constexpr int kFlushEvery = 60;

struct Log {
  std::FILE* file = nullptr;
  std::chrono::steady_clock::time_point last{};
  bool started = false;
  int unflushed = 0;
  std::string scene;  // of the frame under way

  Log() {
    if (const char* path = std::getenv("SWATFALL_FRAME_LOG"); path && *path) file = std::fopen(path, "w");
  }
  ~Log() {
    if (file) std::fclose(file);
  }
};

}  // namespace

void FrameBegins(std::string_view scene) {
  // The environment is read once, at the first call.
  static Log log;
  if (!log.file) return;
  const auto now = std::chrono::steady_clock::now();
  if (log.started) {
    const double ms = std::chrono::duration<double, std::milli>(now - log.last).count();
    std::fprintf(log.file, "%.3f %s\n", ms, log.scene.c_str());
    if (++log.unflushed >= kFlushEvery) {
      std::fflush(log.file);
      log.unflushed = 0;
    }
  }
  log.started = true;
  log.last = now;
  // Copied because the line using it is written at the next call, when the caller's view may have
  // expired.
  log.scene = scene;
}

}  // namespace Engine::FrameLog
