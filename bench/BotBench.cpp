// A whole level played by the bot in the real app, headless on the virtual clock, drawing
// nothing: from the opening of play to the level's end.
//   BM_BotWinsLevel/N:    level N of the game's content, reaction 0.3, no mistakes.
//   BM_BotFullLengthLevel: level 1 with a bot too slow to win (one look a minute), so the
//                          level runs its whole countdown (four star periods) to the time-out.
// Goal: a 120-second level in under 0.5 s of machine time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "engine/core/Runtime.hpp"
#include "engine/driver/App.hpp"
#include "engine/platform/Log.hpp"
#include "game/play/BotPlayer.hpp"

namespace {

namespace fs = std::filesystem;
using Swatfall::Game::BotFailure;
using Swatfall::Game::BotPlayer;

bool HaveGameScene() {
  std::error_code ec;
  return fs::exists(fs::path(SWATFALL_SOURCE_CONTENT) / "scenes" / "Game.json", ec);
}

/// The app on a fresh data folder, started and with level `level` on its way.
struct LevelRun {
  fs::path data;
  std::ostringstream out, err;
  std::unique_ptr<Engine::App> app;

  explicit LevelRun(int level) {
    static int counter = 0;
    data = fs::temp_directory_path() /
           ("swatfall_botbench_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(data);
    Engine::AppOptions o;
    o.headless = true;
    o.content = SWATFALL_SOURCE_CONTENT;
    o.dataDir = data;
    o.logLevel = Engine::LogLevel::Error;
    app = std::make_unique<Engine::App>(o, out, err);
    if (app->Start() != 0) throw BotFailure("the app did not start: " + err.str());
    BotPlayer::StartLevel(app->runtime(), level);
  }
  ~LevelRun() {
    app.reset();
    std::error_code ec;
    fs::remove_all(data, ec);
  }
  BotPlayer::Report Play(BotPlayer::Settings settings) {
    BotPlayer bot(app->runtime(), settings);
    return bot.Play([this] { return app->Frame(); });
  }
};

void RunLevel(benchmark::State& state, int level, BotPlayer::Settings settings) {
  if (!HaveGameScene()) {
    state.SkipWithError("content/scenes/Game.json is not there yet");
    return;
  }
  BotPlayer::Report last;
  long long frames = 0;
  try {
    for (auto _ : state) {
      state.PauseTiming();
      auto run = std::make_unique<LevelRun>(level);
      long long firstFrame = run->app->runtime().time().frameCount();
      state.ResumeTiming();
      last = run->Play(settings);
      state.PauseTiming();
      frames = run->app->runtime().time().frameCount() - firstFrame;
      run.reset();
      state.ResumeTiming();
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
    return;
  }
  state.counters["game_s"] = last.seconds;
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["taps"] = last.taps;
  state.counters["won"] = last.result == BotPlayer::Result::WON ? 1 : 0;
  state.SetLabel(BotPlayer::ToJson(last).dump());
}

void BM_BotWinsLevel(benchmark::State& state) {
  RunLevel(state, static_cast<int>(state.range(0)), {.reaction = 0.3f, .mistakes = 0.0f});
}
BENCHMARK(BM_BotWinsLevel)->DenseRange(1, 10)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_BotFullLengthLevel(benchmark::State& state) {
  RunLevel(state, 1, {.reaction = 60.0f, .mistakes = 0.0f});
}
BENCHMARK(BM_BotFullLengthLevel)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
