#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "AudioTestSupport.hpp"
#include "engine/audio/SynthStream.hpp"

namespace Engine {
namespace {

Timbre Voice(Wave wave, float attack, float decay, float sustain, float release) {
  Timbre t;
  t.wave = wave;
  t.attack = attack;
  t.decay = decay;
  t.sustain = sustain;
  t.release = release;
  t.volume = 0.4f;
  return t;
}

struct Case {
  std::string name;
  SoundRecipe recipe;
};

/// Recipes that exercise every piece of voice state a stream has to carry across blocks.
std::vector<Case> Recipes() {
  std::vector<Case> cases;
  {
    // Tails past the end wrap round, a note starts past the length, one tail outlasts a lap.
    SoundRecipe r;
    r.music = true;
    r.loop = true;
    r.length = 0.25f;
    Timbre pad = Voice(Wave::Saw, 0.01f, 0.02f, 0.6f, 0.15f);
    pad.vibrato = {0.3f, 6.0f};
    r.layers.push_back({pad, {{330.0f, 0.0f, 0.05f}, {440.0f, 0.18f, 0.05f}, {550.0f, 0.27f, 0.02f}}});
    Timbre drone = Voice(Wave::Triangle, 0.0f, 0.0f, 1.0f, 0.1f);
    r.layers.push_back({drone, {{110.0f, 0.2f, 0.4f}}});
    cases.push_back({"loop with wrapped tails", r});
  }
  {
    SoundRecipe r;
    r.length = 0.2f;
    r.seed = 7;
    Timbre hiss = Voice(Wave::Noise, 0.001f, 0.03f, 0.0f, 0.01f);
    r.layers.push_back({hiss, {{9000.0f, 0.0f, 0.05f}, {6000.0f, 0.02f, 0.05f}, {3000.0f, 0.1f, 0.05f}}});
    Timbre breathy = Voice(Wave::Sine, 0.005f, 0.0f, 1.0f, 0.02f);
    breathy.noise = 0.4f;
    r.layers.push_back({breathy, {{300.0f, 0.01f, 0.15f}}});
    cases.push_back({"noise", r});
  }
  {
    SoundRecipe r;
    r.length = 0.15f;
    Timbre dull = Voice(Wave::Square, 0.0f, 0.0f, 1.0f, 0.03f);
    dull.lowpass = 700.0f;
    dull.duty = 0.3f;
    r.layers.push_back({dull, {{220.0f, 0.0f, 0.06f}, {330.0f, 0.05f, 0.06f}}});
    cases.push_back({"lowpass", r});
  }
  {
    SoundRecipe r;
    r.loop = true;
    r.length = 0.3f;
    Timbre kick = Voice(Wave::Sine, 0.001f, 0.08f, 0.0f, 0.02f);
    kick.slide = -20.0f;
    r.layers.push_back({kick, {{150.0f, 0.0f, 0.5f}, {150.0f, 0.15f, 0.5f}, {150.0f, 0.28f, 0.5f}}});
    cases.push_back({"percussive", r});
  }
  return cases;
}

/// The stream read in pieces that cycle through `sizes`, for `frames` frames.
std::vector<int16_t> Streamed(SynthStream& stream, size_t frames, const std::vector<size_t>& sizes) {
  std::vector<int16_t> out(2 * frames);
  for (size_t at = 0, i = 0; at < frames; ++i) {
    const size_t n = std::min(sizes[i % sizes.size()], frames - at);
    stream.Render(out.data() + 2 * at, n);
    at += n;
  }
  return out;
}

TEST(SynthStream, PlaysExactlyTheWholeRenderInPiecesOfAnySize) {
  const std::vector<std::vector<size_t>> pieces = {{1}, {31, 32, 33}, {511, 513}, {7, 1000, 4410}};
  for (const Case& c : Recipes()) {
    const std::vector<int16_t> whole = Synth::Render(c.recipe);
    ASSERT_GT(AudioTest::Peak(whole), 3000) << c.name;
    const size_t frames = whole.size() / 2;
    // A looping stream runs lap after lap; each lap is the whole render again.
    const size_t laps = c.recipe.loop ? 3 : 1;
    for (const auto& sizes : pieces) {
      SynthStream stream(c.recipe, Synth::kSampleRate);
      const std::vector<int16_t> heard = Streamed(stream, laps * frames, sizes);
      for (size_t lap = 0; lap < laps; ++lap) {
        EXPECT_TRUE(
            std::equal(whole.begin(), whole.end(), heard.begin() + static_cast<long>(lap * 2 * frames)))
            << c.name << ", lap " << lap << ", pieces of " << sizes[0];
      }
    }
    SynthStream stream(c.recipe, Synth::kSampleRate);
    Streamed(stream, frames / 2, {100});
    stream.Restart();
    EXPECT_EQ(Streamed(stream, frames, {frames}), whole) << c.name << ": after a restart";
  }
}

TEST(SynthStream, LoopingAddsTheTailsPastTheEndToTheStart) {
  // The same notes unlooped, with room for every tail: frame f of the loop is the sum of the
  // frames f, f + length, f + 2 length... of that, on the first lap as on every other.
  SoundRecipe looped = Recipes()[0].recipe;
  SoundRecipe open = looped;
  open.loop = false;
  open.length = 4 * looped.length;
  const std::vector<int16_t> wrapped = Synth::Render(looped), flat = Synth::Render(open);
  const size_t frames = wrapped.size() / 2;
  int worst = 0;
  for (size_t i = 0; i < wrapped.size(); ++i) {
    int sum = 0;
    for (size_t at = i; at < flat.size(); at += 2 * frames) sum += flat[at];
    worst = std::max(worst, std::abs(sum - wrapped[i]));  // each int16 rounding can differ by one
  }
  EXPECT_LE(worst, 3);
  EXPECT_GT(AudioTest::Peak(flat, 2 * frames, 4 * frames), 3000) << "the fixture has tails to wrap";
}

TEST(SynthStream, EndsAfterOnePassUnlessItLoops) {
  SoundRecipe r = Recipes()[2].recipe;
  SynthStream stream(r, Synth::kSampleRate);
  std::vector<int16_t> out(2 * (stream.frames() + 100), 1);
  EXPECT_EQ(stream.Render(out.data(), stream.frames() + 100), stream.frames());
  EXPECT_TRUE(stream.ended());
  EXPECT_EQ(AudioTest::Peak(out, 2 * stream.frames()), 0) << "silence after the end";
  EXPECT_EQ(stream.Render(out.data(), 10), 0u);
}

TEST(SynthStream, AtAnotherRateSoundsTheSame) {
  // A browser's device often runs at 48 kHz: the stream is made at that rate, not resampled.
  Timbre t = Voice(Wave::Sine, 0.0f, 0.0f, 1.0f, 0.0f);
  SoundRecipe r;
  r.layers.push_back({t, {{441.0f, 0.0f, 0.5f}}});
  r.length = 0.5f;
  SynthStream stream(r, 48000);
  ASSERT_EQ(stream.frames(), 24000u);
  const std::vector<int16_t> s = Streamed(stream, stream.frames(), {480});
  int crossings = 0;
  for (size_t f = 1; f < stream.frames(); ++f) crossings += (s[2 * f] >= 0) != (s[2 * f - 2] >= 0);
  EXPECT_NEAR(crossings / 0.5, 2 * 441.0, 10.0);
}

TEST(SynthStream, EachNoteHasNoiseOfItsOwn) {
  SoundRecipe r = Recipes()[1].recipe;
  r.layers.resize(1);
  SoundRecipe shorter = r;
  shorter.layers[0].notes[0].length = 0.01f;  // the first note ends earlier
  const std::vector<int16_t> a = Synth::Render(r), b = Synth::Render(shorter);
  // From 0.1 s only the third note sounds: the same samples either way.
  const size_t from = 2 * static_cast<size_t>(0.1f * Synth::kSampleRate);
  ASSERT_GT(AudioTest::Peak(a, from), 3000);
  EXPECT_TRUE(std::equal(a.begin() + static_cast<long>(from), a.end(), b.begin() + static_cast<long>(from)))
      << "a note's noise does not depend on the notes before it";

  // Two hits of the same hat are not one recording played twice.
  SoundRecipe hats = r;
  hats.layers[0].notes = {{9000.0f, 0.0f, 0.05f}, {9000.0f, 0.1f, 0.05f}};
  const std::vector<int16_t> h = Synth::Render(hats);
  const long hit = 2 * static_cast<long>(0.1f * Synth::kSampleRate);
  EXPECT_FALSE(std::equal(h.begin(), h.begin() + hit / 2, h.begin() + hit));
}

}  // namespace
}  // namespace Engine
