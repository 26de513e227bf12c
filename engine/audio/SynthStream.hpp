#pragma once
// A recipe played block by block: each note is a voice that keeps its own phase, filter, envelope
// position and noise, so the sound can be made as it plays, in pieces of any size, with a few
// kilobytes of state however long the recipe is. Synth::Render is this stream run over the
// recipe's whole length, so a piece heard through the stream is exactly the whole render.
//
// A looping recipe repeats without end: tails that run past its length wrap round to its start,
// on the first lap as on every later one (the voices still sounding at the start of a lap are
// set up already advanced), so lap after lap is the same samples as one whole render.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/Synth.hpp"

namespace Engine {

class SynthStream {
 public:
  static constexpr size_t kBlockFrames = 512;  ///< frames mixed at a time

  /// Plays `recipe` (copied what it needs: the recipe may go) at `sampleRate` frames a second.
  SynthStream(const SoundRecipe& recipe, int sampleRate);

  /// Frames of one pass: round(length * sampleRate).
  size_t frames() const { return frames_; }
  bool loop() const { return loop_; }
  /// Frames into the current pass.
  size_t position() const { return position_; }
  /// A non-looping stream has played its last frame.
  bool ended() const { return !loop_ && position_ >= frames_; }

  /// Writes the next `count` frames as interleaved stereo int16 (out-of-range sums clamped);
  /// past the end of a non-looping recipe, silence. Returns the frames of sound written.
  size_t Render(int16_t* out, size_t count);
  /// Back to the first frame, as when the stream was made.
  void Restart();

 private:
  struct Layer {
    Timbre timbre;
    float gainL, gainR, smooth;
  };
  struct Note {
    uint32_t layer;
    uint32_t rank;  // order of the note in the recipe: voices are summed in this order
    uint32_t seed;  // its own noise, so a note sounds the same whatever else plays
    size_t start;   // frame in the pass at which it starts
    size_t count;   // frames it sounds, release included
    float frequency, gate;
  };
  struct Voice {
    uint32_t note;
    size_t at = 0;     // frames of the note made so far
    size_t delay = 0;  // frames of the current block before it starts
    float phase = 0.0f, filtered = 0.0f, held = 0.0f, step = 0.0f;
    uint32_t noise = 1;
  };

  void PlanNotes(const SoundRecipe& recipe);
  Voice StartVoice(uint32_t note) const;
  void AddVoice(Voice voice);
  void StartDueNotes(size_t blockEnd);
  /// Makes `count` frames of `voice`, added into `mix` (interleaved stereo) unless it is null.
  void Run(Voice& voice, float* mix, size_t count) const;
  void MixBlock(int16_t* out, size_t count);

  int rate_;
  size_t frames_ = 0;
  bool loop_ = false;
  float volume_ = 1.0f;
  std::vector<Layer> layers_;
  std::vector<Note> notes_;  // by start frame
  size_t nextNote_ = 0;
  size_t position_ = 0;
  std::vector<Voice> voices_;  // sounding now, in rank order
  std::vector<float> mix_;     // one block
};

}  // namespace Engine
