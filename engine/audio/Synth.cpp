/*
 * Renders one full pass of a recipe through a SynthStream into memory.
 */
#include "engine/audio/Synth.hpp"

#include <cmath>

#include "engine/audio/SynthStream.hpp"

namespace Engine {

// An octave is 12 semitones, so note 81 gives 880 Hz.
float Synth::MidiToFrequency(float midiNote) { return 440.0f * std::exp2((midiNote - 69.0f) / 12.0f); }

std::vector<int16_t> Synth::Render(const SoundRecipe& recipe) {
  SynthStream stream(recipe, kSampleRate);
  std::vector<int16_t> samples(stream.frames() * kChannels);
  stream.Render(samples.data(), stream.frames());
  return samples;
}

}  // namespace Engine
