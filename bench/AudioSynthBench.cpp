// Synthesis cost of the game's recipes: the background music is rendered once at start-up, the
// effects when their clips are first loaded.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/audio/RecipeLoader.hpp"
#include "engine/audio/Synth.hpp"

namespace {

Engine::SoundRecipe LoadRecipe(benchmark::State& state, const char* file) {
  std::string error;
  auto recipe =
      Engine::RecipeLoader::Load(std::filesystem::path(SWATFALL_SOURCE_CONTENT) / "audio" / file, &error);
  if (!recipe) state.SkipWithError(error.c_str());
  return recipe.value_or(Engine::SoundRecipe{});
}

void Render(benchmark::State& state, const char* file) {
  Engine::SoundRecipe recipe = LoadRecipe(state, file);
  for (auto _ : state) {
    auto samples = Engine::Synth::Render(recipe);
    benchmark::DoNotOptimize(samples.data());
  }
  state.counters["clip_s"] = recipe.length;
  state.SetItemsProcessed(state.iterations() *
                          static_cast<int64_t>(recipe.length * Engine::Synth::kSampleRate));
}

void BM_SynthMusic(benchmark::State& state) { Render(state, "music.json"); }
void BM_SynthBoosterBlast(benchmark::State& state) { Render(state, "booster.json"); }
void BM_SynthFanfare(benchmark::State& state) { Render(state, "level_completed.json"); }

void BM_ParseMusicRecipe(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(LoadRecipe(state, "music.json"));
}

BENCHMARK(BM_SynthMusic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SynthBoosterBlast)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SynthFanfare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseMusicRecipe)->Unit(benchmark::kMicrosecond);

}  // namespace
