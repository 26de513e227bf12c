// Synthesis cost of the game's recipes: the effects are rendered whole when their clips are first
// loaded; the music streams, a mixer callback's worth (1024 frames, 23 ms of sound) at a time,
// on the mixer's thread (the page's main thread in a browser), started once per playback.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/RecipeLoader.hpp"
#include "engine/audio/Synth.hpp"
#include "engine/audio/SynthStream.hpp"
#include "tests/support/TestPaths.hpp"

namespace {

Engine::SoundRecipe LoadRecipe(benchmark::State& state, const char* file) {
  std::string error;
  auto recipe =
      Engine::RecipeLoader::Load(std::filesystem::path(TestPaths::Content()) / "audio" / file, &error);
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

/// One mixer callback of the menu music, anywhere in the piece.
void BM_StreamMusicCallback(benchmark::State& state) {
  Engine::SoundRecipe recipe = LoadRecipe(state, "music.json");
  Engine::SynthStream stream(recipe, Engine::Synth::kSampleRate);
  std::vector<int16_t> block(2 * 1024);
  for (auto _ : state) {
    stream.Render(block.data(), 1024);
    benchmark::DoNotOptimize(block.data());
  }
  state.SetItemsProcessed(state.iterations() * 1024);
}

/// What a playback costs the frame loop when it starts: the stream made, the tails of the last
/// lap that sound at its start run up to where they are.
void BM_StreamMusicStart(benchmark::State& state) {
  Engine::SoundRecipe recipe = LoadRecipe(state, "music_play.json");
  for (auto _ : state) benchmark::DoNotOptimize(Engine::SynthStream(recipe, Engine::Synth::kSampleRate));
}

void BM_ParseMusicRecipe(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(LoadRecipe(state, "music.json"));
}

BENCHMARK(BM_SynthMusic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SynthBoosterBlast)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SynthFanfare)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StreamMusicCallback)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StreamMusicStart)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParseMusicRecipe)->Unit(benchmark::kMicrosecond);

}  // namespace
