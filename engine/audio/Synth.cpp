#include "engine/audio/Synth.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace Engine {
namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr int kSineTableSize = 2048;
// Pitch is recomputed this often (about 1.4 kHz); per-sample would cost an exp2 each.
constexpr int kControlBlock = 32;

const std::array<float, kSineTableSize + 1>& SineTable() {
  static const auto table = [] {
    std::array<float, kSineTableSize + 1> t{};
    for (int i = 0; i <= kSineTableSize; ++i)
      t[i] = std::sin(kTwoPi * static_cast<float>(i) / kSineTableSize);
    return t;
  }();
  return table;
}

/// `phase` in [0, 1).
inline float SineAt(const std::array<float, kSineTableSize + 1>& table, float phase) {
  float x = phase * kSineTableSize;
  int i = std::min(static_cast<int>(x), kSineTableSize - 1);
  float f = x - static_cast<float>(i);
  return table[i] + (table[i + 1] - table[i]) * f;
}

/// xorshift32: tiny, fast and the same everywhere, which is all noise needs.
class NoiseSource {
 public:
  explicit NoiseSource(uint32_t seed) {
    // splitmix-style scramble so neighbouring seeds give unrelated streams; never zero.
    uint32_t z = seed + 0x9E3779B9u;
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    state_ = (z ^ (z >> 16)) | 1u;
  }
  /// Uniform in [-1, 1).
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ >> 8) * (2.0f / 16777216.0f) - 1.0f;
  }

 private:
  uint32_t state_;
};

/// Attack, decay to sustain while held, then a linear release from wherever the level was.
/// Reciprocals are kept because the level is read once per sample.
class Envelope {
 public:
  Envelope(const Timbre& t, float gate)
      : attack_(t.attack),
        decay_(t.decay),
        sustain_(t.sustain),
        gate_(gate),
        perAttack_(t.attack > 0.0f ? 1.0f / t.attack : 0.0f),
        perDecay_(t.decay > 0.0f ? (1.0f - t.sustain) / t.decay : 0.0f),
        perRelease_(t.release > 0.0f ? 1.0f / t.release : 0.0f) {
    gateLevel_ = Held(gate);
  }
  float Level(float time) const {
    if (time < gate_) return Held(time);
    float r = (time - gate_) * perRelease_;
    return perRelease_ == 0.0f || r >= 1.0f ? 0.0f : gateLevel_ * (1.0f - r);
  }

 private:
  float Held(float time) const {
    if (time < attack_) return time * perAttack_;
    time -= attack_;
    if (time < decay_) return 1.0f - time * perDecay_;
    return sustain_;
  }
  float attack_, decay_, sustain_, gate_;
  float perAttack_, perDecay_, perRelease_;
  float gateLevel_ = 0.0f;
};

inline float Oscillator(Wave wave, float phase, float duty, float held,
                        const std::array<float, kSineTableSize + 1>& table) {
  switch (wave) {
    // Levels chosen so the pulse averages zero at any duty: no thump when a voice starts or stops.
    case Wave::Square:
      return phase < duty ? 2.0f * (1.0f - duty) : -2.0f * duty;
    case Wave::Sine:
      return SineAt(table, phase);
    case Wave::Triangle:
      return 1.0f - 4.0f * std::fabs(phase - 0.5f);
    case Wave::Saw:
      return 2.0f * phase - 1.0f;
    case Wave::Noise:
      return held;
  }
  return 0.0f;
}

struct Output {
  std::vector<float>& stereo;
  size_t frames;
  bool wrap;
};

/// Semitones away from the base pitch at `time`: the slide plus the vibrato.
float PitchOffset(const Timbre& t, float time, float gate) {
  float slide = gate > 0.0f ? t.slide * std::min(time / gate, 1.0f) : t.slide;
  float wobble = t.vibrato.depth > 0.0f ? t.vibrato.depth * std::sin(kTwoPi * t.vibrato.rate * time) : 0.0f;
  return slide + wobble;
}

void RenderNote(const Timbre& t, const SynthNote& note, NoiseSource& noise, Output out) {
  const auto& table = SineTable();
  const float rate = static_cast<float>(Synth::kSampleRate);
  const float perSample = 1.0f / rate;
  const size_t first = static_cast<size_t>(std::lround(note.start * rate));
  // A percussive note (no sustain) is silent from the end of its decay on: stop there.
  float audible = note.length + t.release;
  if (t.sustain <= 0.0f && t.attack + t.decay < note.length) audible = t.attack + t.decay;
  const size_t count = static_cast<size_t>(std::lround(audible * rate));
  if (out.frames == 0 || (!out.wrap && first >= out.frames)) return;

  Envelope envelope(t, note.length);
  const float gainL = t.volume * std::min(1.0f, 1.0f - t.pan);
  const float gainR = t.volume * std::min(1.0f, 1.0f + t.pan);
  const float smooth = t.lowpass > 0.0f ? 1.0f - std::exp(-kTwoPi * t.lowpass / rate) : 1.0f;
  float phase = 0.0f, filtered = 0.0f, held = noise.Next();

  for (size_t block = 0; block < count; block += kControlBlock) {
    float time = static_cast<float>(block) * perSample;
    float step = note.frequency * std::exp2(PitchOffset(t, time, note.length) / 12.0f) / rate;
    step = std::min(step, 0.999f);
    size_t end = std::min(count, block + kControlBlock);
    for (size_t i = block; i < end; ++i) {
      phase += step;
      if (phase >= 1.0f) {
        phase -= 1.0f;
        if (t.wave == Wave::Noise) held = noise.Next();
      }
      float x = Oscillator(t.wave, phase, t.duty, held, table);
      if (t.noise > 0.0f) x += t.noise * (noise.Next() - x);
      filtered += smooth * (x - filtered);
      float v = filtered * envelope.Level(static_cast<float>(i) * perSample);
      size_t at = first + i;
      if (at >= out.frames) {
        if (!out.wrap) return;
        at %= out.frames;
      }
      out.stereo[2 * at] += v * gainL;
      out.stereo[2 * at + 1] += v * gainR;
    }
  }
}

}  // namespace

const char* Synth::BuildStamp() { return __DATE__ " " __TIME__; }

float Synth::MidiToFrequency(float midiNote) { return 440.0f * std::exp2((midiNote - 69.0f) / 12.0f); }

std::vector<int16_t> Synth::Render(const SoundRecipe& recipe) {
  const size_t frames = static_cast<size_t>(std::lround(std::max(recipe.length, 0.0f) * kSampleRate));
  std::vector<float> mix(frames * kChannels, 0.0f);
  Output out{mix, frames, recipe.loop};
  for (size_t l = 0; l < recipe.layers.size(); ++l) {
    // One stream per layer, so editing one layer leaves the noise of the others unchanged.
    NoiseSource noise(recipe.seed ^ static_cast<uint32_t>(l * 0x9E3779B9u));
    const SynthLayer& layer = recipe.layers[l];
    for (const SynthNote& note : layer.notes) {
      if (note.frequency > 0.0f) RenderNote(layer.timbre, note, noise, out);
    }
  }
  std::vector<int16_t> samples(mix.size());
  for (size_t i = 0; i < mix.size(); ++i) {
    float v = std::clamp(mix[i] * recipe.volume, -1.0f, 1.0f);
    samples[i] = static_cast<int16_t>(std::lrint(v * 32767.0f));
  }
  return samples;
}

}  // namespace Engine
