// A whole level played by the bot in the real app, headless on the virtual clock, drawing
// nothing: from the opening of play to the level's end.
//   BM_BotWinsLevel/N:    level N of the game's content, reaction 0.3, no mistakes.
//   BM_BotFullLengthLevel: the level whose countdown (four star periods) is nearest 120 s, with
//                          a bot too slow to win (one look a minute), so it runs to the time-out.
// Goal: a 120-second level in under 0.5 s of machine time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "engine/core/Runtime.hpp"
#include "engine/driver/App.hpp"
#include "engine/platform/Log.hpp"
#include "game/play/BotPlayer.hpp"
#include "tests/support/TestPaths.hpp"
#include "utility/LevelsManager.hpp"

namespace {

namespace fs = std::filesystem;
using Swatfall::Game::BotFailure;
using Swatfall::Game::BotPlayer;

constexpr int kFullLengthSeconds = 120;

/// The catalogue's level whose countdown is nearest `seconds`; 1 when there is no catalogue.
int LevelNearest(int seconds) {
  auto* catalogue = Swatfall::Utility::LevelsManager::instance.get();
  int best = 1, bestGap = 1 << 30;
  for (size_t i = 0; catalogue && i < catalogue->levels.size(); ++i) {
    int gap = std::abs(catalogue->levels[i].starsTimePeriod * 4 - seconds);
    if (gap < bestGap) {
      best = static_cast<int>(i) + 1;
      bestGap = gap;
    }
  }
  return best;
}

bool HaveGameScene() {
  std::error_code ec;
  return fs::exists(fs::path(TestPaths::Content()) / "scenes" / "Game.json", ec);
}

/// The app on a fresh data folder, started and with level `level` on its way.
struct LevelRun {
  fs::path data;
  std::ostringstream out, err;
  std::unique_ptr<Engine::App> app;
  std::unique_ptr<BotPlayer> bot;

  /// `level` 0 picks the level whose countdown is nearest 120 s.
  LevelRun(int level, BotPlayer::Settings settings) {
    static int counter = 0;
    data = fs::temp_directory_path() /
           ("swatfall_botbench_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(data);
    Engine::AppOptions o;
    o.headless = true;
    o.content = TestPaths::Content();
    o.dataDir = data;
    o.logLevel = Engine::LogLevel::Error;
    app = std::make_unique<Engine::App>(o, out, err);
    if (app->Start() != 0) throw BotFailure("the app did not start: " + err.str());
    bot = std::make_unique<BotPlayer>(app->runtime(), settings);
    bot->StartLevel(level == 0 ? LevelNearest(kFullLengthSeconds) : level);
  }
  ~LevelRun() {
    bot.reset();
    app.reset();
    std::error_code ec;
    fs::remove_all(data, ec);
  }
  BotPlayer::Report Play() {
    return bot->Play([this] { return app->Frame(); });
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
      auto run = std::make_unique<LevelRun>(level, settings);
      long long firstFrame = run->app->runtime().time().frameCount();
      state.ResumeTiming();
      last = run->Play();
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
  RunLevel(state, 0, {.reaction = 60.0f, .mistakes = 0.0f});
}
BENCHMARK(BM_BotFullLengthLevel)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
