/*
 * Times rewriting a whole preferences store to disk: a store in a fresh temporary folder is filled
 * with random text pairs once, then each timed pass is a single save.
 */
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/Random.hpp"

namespace {

namespace fs = std::filesystem;

// Base64-looking text of 24 to 40 characters, like the game's scrambled keys and values.
std::string Base64Like() {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const int length = Engine::Random::Range(24, 41);
  std::string text;
  // The upper bound is exclusive: indices 0 to 63 reach every letter but not the array's closing
  // zero byte.
  for (int i = 0; i < length; ++i) text += kAlphabet[Engine::Random::Range(0, 64)];
  return text;
}

// One full save of a 300-key store, including the flushes that make it crash-safe.
void BM_PrefsStoreSave300Keys(benchmark::State& state) {
  std::string pattern = (fs::temp_directory_path() / "swatfall-bench-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    state.SkipWithError("cannot create a temporary folder");
    return;
  }
  // The fixed seed comes before the first key is drawn, so runs save the same text and stay
  // comparable.
  Engine::Random::InitState(300);
  Engine::PrefsStore store;
  if (!store.Open(fs::path(pattern) / "data")) {
    state.SkipWithError("cannot open the store");
    return;
  }
  while (store.entries().size() < 300) store.SetString(Base64Like(), Base64Like());

  for (auto _ : state) {
    if (!store.Save()) {
      state.SkipWithError("save failed");
      break;
    }
  }
  state.counters["bytes"] = static_cast<double>(fs::file_size(store.filePath()));
  fs::remove_all(pattern);
}
// Wall-clock time is used because waiting for the disk hardly counts as CPU time.
BENCHMARK(BM_PrefsStoreSave300Keys)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
