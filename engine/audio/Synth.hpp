#pragma once
// Sound synthesis from recipes: a handful of oscillators with an envelope, pitch slide, vibrato,
// noise and a low-pass, mixed into 44.1 kHz stereo int16 (the mixer's AUDIO_S16SYS layout).
// Recipes come from RecipeLoader; the synthesiser itself never fails. SynthStream makes the same
// sound block by block as it plays.
#include <cstdint>
#include <vector>

namespace Engine {

enum class Wave { Square, Sine, Triangle, Saw, Noise };

/// Pitch wobble: `depth` semitones either way, `rate` times a second.
struct Vibrato {
  float depth = 0.0f;
  float rate = 0.0f;
};

/// How one voice sounds. Times are seconds, levels 0..1.
struct Timbre {
  Wave wave = Wave::Square;
  float duty = 0.5f;   ///< share of the period a square wave is high
  float noise = 0.0f;  ///< share of white noise mixed into the wave
  float attack = 0.005f;
  float decay = 0.0f;
  float sustain = 1.0f;   ///< level held after the decay until the note ends
  float release = 0.02f;  ///< fade after the note's end, added to its length
  float slide = 0.0f;     ///< semitones the pitch moves over the note (negative falls)
  Vibrato vibrato;
  float lowpass = 0.0f;  ///< cutoff in Hz of a one-pole low-pass; 0 leaves the sound open
  float volume = 1.0f;
  float pan = 0.0f;  ///< -1 left .. 1 right
};

/// One note of a layer. `length` is how long it is held; its release follows.
struct SynthNote {
  float frequency = 0.0f;  ///< Hz; for noise the rate at which a new random value is drawn
  float start = 0.0f;      ///< seconds from the start of the clip
  float length = 0.0f;
};

struct SynthLayer {
  Timbre timbre;
  std::vector<SynthNote> notes;
};

/// A fully resolved sound: every time is in seconds, every note a frequency.
struct SoundRecipe {
  bool music = false;
  std::vector<SynthLayer> layers;
  float volume = 1.0f;  ///< master gain
  float length = 0.0f;  ///< seconds of output
  /// Tails that run past `length` wrap round to the start, so the clip loops without a seam.
  bool loop = false;
  /// Each note draws its noise from a stream of its own seeded from this, its layer and its
  /// place in the layer, so the same recipe gives the same samples.
  uint32_t seed = 1;
};

class Synth {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr int kChannels = 2;

  Synth() = delete;

  /// Interleaved stereo samples, round(length * 44100) frames. Out-of-range sums are clamped.
  /// Works a block at a time: besides the result it needs only a few kilobytes.
  static std::vector<int16_t> Render(const SoundRecipe& recipe);
  /// Changes whenever the synthesiser's sources do, so sound cached by another one is made
  /// again (written by the build: cmake/BuildPaths.cmake).
  static const char* BuildStamp();
  /// Frequency in Hz of a MIDI note number (69 = A4 = 440 Hz).
  static float MidiToFrequency(float midiNote);
};

}  // namespace Engine
