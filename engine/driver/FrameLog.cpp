/*
 * Measures each frame from one FrameBegins to the next and writes a line for it. FrameBegins
 * prints the differences from the readings kept by the previous call, then stores the new ones;
 * FrameEnds adds the render system's times in between. They share one static Log, and without an
 * open file both return at once.
 */
#include "engine/driver/FrameLog.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Runtime.hpp"
#include "engine/platform/CpuTime.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/backend/Graphics.hpp"

namespace Engine::FrameLog {
namespace {

constexpr int kFlushEvery = 60;
constexpr int kDrawLogEvery = 16;

struct Log {
  std::FILE* file = nullptr;
  std::chrono::steady_clock::time_point last{};
  double threadCpu = 0.0, processCpu = 0.0;  // at the frame's start
  bool started = false;
  int unflushed = 0;
  std::string scene;               // of the frame under way
  RenderSystem::FrameTimes drawn;  // of the frame under way

  Log() {
    if (const char* path = std::getenv("SWATFALL_FRAME_LOG"); path && *path) file = std::fopen(path, "w");
  }
  ~Log() {
    if (file) std::fclose(file);
  }
};

Log& TheLog() {
  // The environment is read once, at the first call; closing the file at process exit writes out
  // lines still buffered.
  static Log log;
  return log;
}

double Ms(double seconds) { return seconds * 1000.0; }

void OpenDrawLog(Graphics& graphics) {
  const char* path = std::getenv("SWATFALL_DRAW_LOG");
  if (!path || !*path) return;
  const char* every = std::getenv("SWATFALL_DRAW_LOG_EVERY");
  std::string why;
  auto recorder = DrawRecorder::Open(path, every ? std::atoi(every) : kDrawLogEvery, &why);
  if (!recorder) {
    // Qualified because the struct Log above hides the engine's Log here.
    Engine::Log::Error("SWATFALL_DRAW_LOG: " + why);
    return;
  }
  graphics.RecordDraws(std::move(recorder));
}

}  // namespace

void Watch(Runtime& runtime) {
  RenderSystem* render = runtime.GetSystem<RenderSystem>();
  if (!render || !render->drawEveryFrame()) return;
  if (TheLog().file) render->graphics().SetTiming(true);
  OpenDrawLog(render->graphics());
}

void FrameBegins(std::string_view scene) {
  Log& log = TheLog();
  if (!log.file) return;
  const auto now = std::chrono::steady_clock::now();
  const double threadCpu = CpuTime::ThreadSeconds(), processCpu = CpuTime::ProcessSeconds();
  // The first call has no earlier readings to subtract, so it only stores its own.
  if (log.started) {
    const double total = std::chrono::duration<double, std::milli>(now - log.last).count();
    const RenderSystem::FrameTimes& d = log.drawn;
    // With 9 ms of thread CPU between two starts and 3 ms of it spent on display, the game's share
    // is 6 ms.
    const double gameCpu = threadCpu - log.threadCpu - d.displayCpuSeconds;
    std::fprintf(log.file, "%.3f %.3f %.3f %.3f %.3f %.3f %.3f %s\n", total, Ms(d.drawSeconds),
                 Ms(d.flushSeconds), Ms(d.presentSeconds), Ms(gameCpu), Ms(d.displayCpuSeconds),
                 Ms(processCpu - log.processCpu), log.scene.c_str());
    if (++log.unflushed >= kFlushEvery) {
      std::fflush(log.file);
      log.unflushed = 0;
    }
  }
  // The readings were taken before the line was printed, so the cost of writing it counts towards
  // the new frame.
  log.started = true;
  log.last = now;
  log.threadCpu = threadCpu;
  log.processCpu = processCpu;
  log.scene = scene;
  // Cleared so that a frame whose FrameEnds finds no render system does not repeat the previous
  // frame's times.
  log.drawn = {};
}

void FrameEnds(Runtime& runtime) {
  Log& log = TheLog();
  if (!log.file) return;
  if (const RenderSystem* render = runtime.GetSystem<RenderSystem>()) log.drawn = render->lastFrameTimes();
}

}  // namespace Engine::FrameLog
