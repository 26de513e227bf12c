#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "tests/support/TestPaths.hpp"
#include "utility/DataManager.hpp"
#include "utility/LevelsManager.hpp"

namespace {

namespace fs = std::filesystem;
using Swatfall::Utility::DataManager;
using Swatfall::Utility::LevelsManager;

// A store in a fresh temporary folder and a live catalogue of `levels` records, as in the game.
class StoreFixture {
 public:
  explicit StoreFixture(int levels) : rt_(TestPaths::Content()) {
    std::string pattern = (fs::temp_directory_path() / "swatfall-storebench-XXXXXX").string();
    ok_ = ::mkdtemp(pattern.data()) != nullptr;
    root_ = pattern;
    ok_ = ok_ && store_.Open(root_ / "data");
    Engine::PlayerPrefs::SetStore(&store_);
    Engine::Log::SetStderrEnabled(false);
    Engine::Application::SetPlaying(true);
    rt_.NewScene("Bench");
    auto& go = rt_.CreateObject("LevelsManager");
    go.SetActive(false);
    auto& catalogue = go.AddComponent<LevelsManager>();
    catalogue.levels.resize(static_cast<size_t>(levels));
    go.SetActive(true);
  }
  ~StoreFixture() {
    Engine::PlayerPrefs::SetStore(nullptr);
    Engine::Application::SetPlaying(false);
    Engine::Log::SetStderrEnabled(true);
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  bool ok() const { return ok_ && LevelsManager::instance; }

 private:
  Engine::Runtime rt_;
  Engine::PrefsStore store_;
  fs::path root_;
  bool ok_ = false;
};

// The game reset over a 30-level catalogue: 90 scrambled writes, each saved to disk at once.
void BM_ResetGame30Levels(benchmark::State& state) {
  StoreFixture fixture(30);
  if (!fixture.ok()) return state.SkipWithError("cannot set up the store");
  for (auto _ : state) DataManager::ResetGame();
}
BENCHMARK(BM_ResetGame30Levels)->Unit(benchmark::kMillisecond);

// One score write after a reset has filled the store with 90 level entries.
void BM_SaveLevelScore(benchmark::State& state) {
  StoreFixture fixture(30);
  if (!fixture.ok()) return state.SkipWithError("cannot set up the store");
  DataManager::ResetGame();
  int score = 0;
  for (auto _ : state) DataManager::SaveLevelScore(7, ++score);
}
BENCHMARK(BM_SaveLevelScore)->Unit(benchmark::kMicrosecond);

}  // namespace
