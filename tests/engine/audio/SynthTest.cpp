/*
 * Renders small recipes with Synth::Render and measures the samples, since exact waveforms would
 * be too strict to compare. Peak and Rms give levels, and Crossings gives pitch from sign changes.
 * Tone builds a bare one-note recipe that the tests then alter in one respect, such as envelope,
 * slide, pan or loop. Output is interleaved stereo, so frame f has its left sample at index 2 * f.
 */
#include <gtest/gtest.h>

#include "AudioTestSupport.hpp"
#include "engine/audio/RecipeLoader.hpp"
#include "engine/audio/Synth.hpp"

namespace Engine {
namespace {

using AudioTest::Peak;
using AudioTest::Rms;

constexpr size_t kRate = Synth::kSampleRate;

// The length includes the release, so the tail fits in the clip unless a test shortens it.
SoundRecipe Tone(Wave wave, float hz, float length, float release = 0.0f) {
  Timbre t;
  t.wave = wave;
  t.attack = 0.0f;
  t.release = release;
  SoundRecipe r;
  r.layers.push_back({t, {{hz, 0.0f, length}}});
  r.length = length + release;
  return r;
}

SoundRecipe Parse(const char* text) {
  std::string error;
  auto r = RecipeLoader::Parse(text, "test.json", &error);
  EXPECT_TRUE(r) << error;
  return r.value_or(SoundRecipe{});
}

/// Sign changes of the left channel per second over frames [from, to).
double Crossings(const std::vector<int16_t>& s, size_t from, size_t to) {
  int n = 0;
  // Starts at from + 1 because each frame is compared with the one before. Zero counts as
  // positive, so touching zero from above is no crossing.
  for (size_t f = from + 1; f < to; ++f) n += (s[2 * f] >= 0) != (s[2 * (f - 1)] >= 0);
  return n * static_cast<double>(kRate) / static_cast<double>(to - from);
}

TEST(Synth, SameRecipeSameSamplesAndSeedPicksTheNoise) {
  const char* noisy = R"({"kind": "effect", "wave": "noise", "duration": 0.2, "seed": 4,
                          "layers": [{"frequency": 9000}, {"wave": "sine", "frequency": 300, "noise": 0.5}]})";
  SoundRecipe recipe = Parse(noisy);
  EXPECT_EQ(Synth::Render(recipe), Synth::Render(recipe));
  SoundRecipe other = recipe;
  other.seed = 5;
  EXPECT_NE(Synth::Render(recipe), Synth::Render(other));
}

TEST(Synth, OutputIsStereoAndAsLongAsTheRecipe) {
  // Lengths round to the nearest frame: at a rate of 44100, say, 1.337 s is 58961.7 frames and
  // gives 58962.
  for (float length : {0.01f, 0.25f, 1.337f}) {
    auto s = Synth::Render(Tone(Wave::Sine, 440.0f, length));
    EXPECT_EQ(s.size(), 2 * static_cast<size_t>(std::lround(length * kRate))) << length;
  }
}

TEST(Synth, EveryWaveSoundsAtItsPitch) {
  for (Wave wave : {Wave::Square, Wave::Sine, Wave::Triangle, Wave::Saw}) {
    auto s = Synth::Render(Tone(wave, 441.0f, 0.5f));
    EXPECT_GT(Peak(s), 30000) << static_cast<int>(wave);
    // A wave changes sign twice per period, hence 2 * 441.
    EXPECT_NEAR(Crossings(s, 0, s.size() / 2), 2 * 441.0, 10.0) << static_cast<int>(wave);
  }
}

TEST(Synth, LoudSumsClampInsteadOfWrapping) {
  SoundRecipe r = Tone(Wave::Square, 100.0f, 0.1f);
  r.volume = 2.0f;
  r.layers.push_back(r.layers[0]);
  // Two full-scale layers at gain 2 reach about four times full scale. Without clamping, 4 * 32767
  // = 131068 would wrap to -4 in an int16.
  auto s = Synth::Render(r);
  EXPECT_EQ(Peak(s), 32767);
  EXPECT_EQ(s[2 * 10], 32767);  // first half of the period: high, not wrapped negative
  EXPECT_EQ(s[2 * 300], -32767);
}

TEST(Synth, EnvelopeShapesTheLevel) {
  SoundRecipe r = Tone(Wave::Sine, 1000.0f, 0.3f, 0.2f);
  Timbre& t = r.layers[0].timbre;
  t.attack = 0.1f;
  t.decay = 0.1f;
  t.sustain = 0.5f;
  auto s = Synth::Render(r);
  // Measures 5 ms, five whole periods at 1000 Hz, so the result hardly depends on the phase.
  auto at = [&](double seconds) {
    return Rms(s, size_t(seconds * kRate), size_t((seconds + 0.005) * kRate));
  };
  double full = 32767 / std::sqrt(2.0);
  // The attack climbs from 0 to 0.05 within this window, 0.025 on average.
  EXPECT_NEAR(at(0.0), full * 0.025, full * 0.03);  // attack starts from silence
  EXPECT_NEAR(at(0.1), full, full * 0.05);          // attack peak
  EXPECT_NEAR(at(0.25), full * 0.5, full * 0.05);   // sustain
  EXPECT_NEAR(at(0.4), full * 0.25, full * 0.05);   // halfway through the release
  EXPECT_LT(at(0.495), full * 0.02);
}

TEST(Synth, SlideMovesThePitchOverTheNote) {
  SoundRecipe r = Tone(Wave::Sine, 880.0f, 1.0f);
  r.layers[0].timbre.slide = -12.0f;
  auto s = Synth::Render(r);
  // The slide of -12 semitones halves the pitch. Each window covers a twentieth of the note, so
  // the ratio comes out slightly under 2.
  double start = Crossings(s, 0, kRate / 20);
  double end = Crossings(s, kRate - kRate / 20, kRate);
  EXPECT_NEAR(start / end, 2.0, 0.1);
}

TEST(Synth, PanSilencesTheOtherSide) {
  SoundRecipe r = Tone(Wave::Saw, 300.0f, 0.1f);
  r.layers[0].timbre.pan = -1.0f;
  auto s = Synth::Render(r);
  EXPECT_GT(Rms(s, 0, kRate / 10, 0), 10000.0);
  EXPECT_EQ(Rms(s, 0, kRate / 10, 1), 0.0);
}

TEST(Synth, LoopWrapsTailsToTheStart) {
  // A note near the end whose release outlasts the clip.
  SoundRecipe r = Tone(Wave::Sine, 500.0f, 0.1f, 0.5f);
  // The note ends at 1.0 s and its release at 1.5 s, so the loop carries the tail into the first
  // 0.5 s. The range checked last, 0.6 to 0.8 s, lies between that tail and the note's start.
  r.layers[0].notes[0].start = 0.9f;
  r.length = 1.0f;
  auto cut = Synth::Render(r);
  r.loop = true;
  auto looped = Synth::Render(r);
  ASSERT_EQ(cut.size(), looped.size());
  EXPECT_EQ(Peak(cut, 0, 2 * kRate / 5), 0);
  EXPECT_GT(Peak(looped, 0, 2 * kRate / 5), 5000);
  EXPECT_EQ(Peak(looped, 2 * kRate * 6 / 10, 2 * kRate * 8 / 10), 0);  // and nothing past the tail
}

}  // namespace
}  // namespace Engine
