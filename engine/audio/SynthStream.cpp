#include "engine/audio/SynthStream.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

namespace Engine {
namespace {

constexpr float kTwoPi = 6.28318530718f;
constexpr int kSineTableSize = 2048;
// Pitch is recomputed this often (about 1.4 kHz); per-sample would cost an exp2 each.
constexpr size_t kControlBlock = 32;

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

/// splitmix-style scramble, so neighbouring inputs give unrelated noise streams.
uint32_t Scramble(uint32_t z) {
  z += 0x9E3779B9u;
  z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
  z = (z ^ (z >> 13)) * 0xC2B2AE35u;
  return z ^ (z >> 16);
}

/// xorshift32 (tiny, fast and the same everywhere, which is all noise needs): uniform in [-1, 1).
inline float NextNoise(uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return static_cast<float>(state >> 8) * (2.0f / 16777216.0f) - 1.0f;
}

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

/// Semitones away from the base pitch at `time`: the slide plus the vibrato.
float PitchOffset(const Timbre& t, float time, float gate) {
  float slide = gate > 0.0f ? t.slide * std::min(time / gate, 1.0f) : t.slide;
  float wobble = t.vibrato.depth > 0.0f ? t.vibrato.depth * std::sin(kTwoPi * t.vibrato.rate * time) : 0.0f;
  return slide + wobble;
}

size_t FramesAt(float seconds, float rate) {
  return static_cast<size_t>(std::lround(std::max(seconds, 0.0f) * rate));
}

}  // namespace

SynthStream::SynthStream(const SoundRecipe& recipe, int sampleRate)
    : rate_(sampleRate),
      frames_(FramesAt(recipe.length, static_cast<float>(sampleRate))),
      loop_(recipe.loop),
      volume_(recipe.volume),
      mix_(kBlockFrames * Synth::kChannels) {
  PlanNotes(recipe);
  Restart();
}

void SynthStream::PlanNotes(const SoundRecipe& recipe) {
  const float rate = static_cast<float>(rate_);
  uint32_t rank = 0;
  for (size_t l = 0; l < recipe.layers.size(); ++l) {
    const SynthLayer& layer = recipe.layers[l];
    const Timbre& t = layer.timbre;
    layers_.push_back({t, t.volume * std::min(1.0f, 1.0f - t.pan), t.volume * std::min(1.0f, 1.0f + t.pan),
                       t.lowpass > 0.0f ? 1.0f - std::exp(-kTwoPi * t.lowpass / rate) : 1.0f});
    const uint32_t layerSeed = Scramble(recipe.seed ^ static_cast<uint32_t>(l * 0x9E3779B9u));
    for (size_t i = 0; i < layer.notes.size(); ++i) {
      const SynthNote& note = layer.notes[i];
      const uint32_t seed = Scramble(layerSeed + static_cast<uint32_t>(i));
      if (note.frequency <= 0.0f || frames_ == 0) continue;
      // A percussive note (no sustain) is silent from the end of its decay on: stop there.
      float audible = note.length + t.release;
      if (t.sustain <= 0.0f && t.attack + t.decay < note.length) audible = t.attack + t.decay;
      size_t first = FramesAt(note.start, rate), count = FramesAt(audible, rate);
      if (count == 0 || (!loop_ && first >= frames_)) continue;
      notes_.push_back(
          {static_cast<uint32_t>(l), rank++, seed, first % frames_, count, note.frequency, note.length});
    }
  }
  std::stable_sort(notes_.begin(), notes_.end(),
                   [](const Note& a, const Note& b) { return a.start < b.start; });
}

void SynthStream::Restart() {
  position_ = 0;
  nextNote_ = 0;
  voices_.clear();
  if (!loop_) return;
  // The tails of the last lap are sounding already as the first one starts.
  for (uint32_t n = 0; n < notes_.size(); ++n) {
    for (size_t lap = 1; lap * frames_ - notes_[n].start < notes_[n].count; ++lap) {
      Voice voice = StartVoice(n);
      Run(voice, nullptr, lap * frames_ - notes_[n].start);
      AddVoice(voice);
    }
  }
}

SynthStream::Voice SynthStream::StartVoice(uint32_t note) const {
  Voice voice;
  voice.note = note;
  voice.noise = notes_[note].seed | 1u;  // xorshift never leaves zero
  voice.held = NextNoise(voice.noise);
  return voice;
}

void SynthStream::AddVoice(Voice voice) {
  // Summed in recipe order (and the newest start of a note first), so the sum of a frame does not
  // depend on where a block boundary falls.
  auto key = [this](const Voice& v) { return std::make_tuple(notes_[v.note].rank, v.at); };
  auto at = std::upper_bound(voices_.begin(), voices_.end(), voice,
                             [&key](const Voice& a, const Voice& b) { return key(a) < key(b); });
  voices_.insert(at, voice);
}

void SynthStream::StartDueNotes(size_t blockEnd) {
  for (; nextNote_ < notes_.size() && notes_[nextNote_].start < blockEnd; ++nextNote_) {
    Voice voice = StartVoice(static_cast<uint32_t>(nextNote_));
    voice.delay = notes_[nextNote_].start - position_;
    AddVoice(voice);
  }
}

void SynthStream::Run(Voice& voice, float* mix, size_t count) const {
  const Note& note = notes_[voice.note];
  const Layer& layer = layers_[note.layer];
  const Timbre& t = layer.timbre;
  const auto& table = SineTable();
  const float rate = static_cast<float>(rate_);
  const float perSample = 1.0f / rate;
  const Envelope envelope(t, note.gate);
  float phase = voice.phase, filtered = voice.filtered, held = voice.held, step = voice.step;
  uint32_t noise = voice.noise;
  for (size_t k = 0; k < count;) {
    const size_t first = voice.at + k;
    if (first % kControlBlock == 0) {
      float time = static_cast<float>(first) * perSample;
      step = std::min(note.frequency * std::exp2(PitchOffset(t, time, note.gate) / 12.0f) / rate, 0.999f);
    }
    const size_t end = std::min(count, k + kControlBlock - first % kControlBlock);
    for (; k < end; ++k) {
      phase += step;
      if (phase >= 1.0f) {
        phase -= 1.0f;
        if (t.wave == Wave::Noise) held = NextNoise(noise);
      }
      float x = Oscillator(t.wave, phase, t.duty, held, table);
      if (t.noise > 0.0f) x += t.noise * (NextNoise(noise) - x);
      filtered += layer.smooth * (x - filtered);
      if (!mix) continue;
      float v = filtered * envelope.Level(static_cast<float>(voice.at + k) * perSample);
      mix[2 * k] += v * layer.gainL;
      mix[2 * k + 1] += v * layer.gainR;
    }
  }
  voice.at += count;
  voice.phase = phase;
  voice.filtered = filtered;
  voice.held = held;
  voice.step = step;
  voice.noise = noise;
}

void SynthStream::MixBlock(int16_t* out, size_t count) {
  std::fill(mix_.begin(), mix_.begin() + static_cast<std::ptrdiff_t>(2 * count), 0.0f);
  StartDueNotes(position_ + count);
  for (Voice& voice : voices_) {
    const size_t from = voice.delay;
    voice.delay = 0;
    Run(voice, mix_.data() + 2 * from, std::min(count - from, notes_[voice.note].count - voice.at));
  }
  std::erase_if(voices_, [this](const Voice& v) { return v.at >= notes_[v.note].count; });
  for (size_t i = 0; i < 2 * count; ++i) {
    float v = std::clamp(mix_[i] * volume_, -1.0f, 1.0f);
    out[i] = static_cast<int16_t>(std::lrint(v * 32767.0f));
  }
}

size_t SynthStream::Render(int16_t* out, size_t count) {
  size_t made = 0;
  while (made < count) {
    if (ended() || frames_ == 0) {
      std::fill(out + 2 * made, out + 2 * count, int16_t{0});
      break;
    }
    const size_t n = std::min({count - made, kBlockFrames, frames_ - position_});
    MixBlock(out + 2 * made, n);
    made += n;
    position_ += n;
    if (loop_ && position_ == frames_) {
      // Voices still sounding run on into the next lap: they are its wrapped tails.
      position_ = 0;
      nextNote_ = 0;
    }
  }
  return made;
}

}  // namespace Engine
