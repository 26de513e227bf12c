#pragma once
// Reads sound recipes: JSON (comments allowed) that describe an effect or a piece of music.
//
// Effect: {"kind": "effect", ...layer fields...} or {"kind": "effect", ...defaults..., "layers": [...]}
//   Layer fields: "wave" square|sine|triangle|saw|noise, "frequency" Hz (for noise: how often a new
//   random value is drawn), "duration" s held, "attack"/"decay"/"release" s, "sustain" level,
//   "slide" semitones over the note, "vibrato" {"depth" semitones, "rate" Hz}, "noise" 0..1,
//   "duty" (square), "lowpass" Hz, "pan" -1..1, "notes" (instead of frequency and duration) with
//   "step" s per word, and per layer only: "volume" and "start" s.
//   With "layers", the top-level layer fields are defaults for every layer; top-level "volume"
//   is the master gain either way. "seed" picks the noise, "loop" wraps tails round to the start.
// Music: {"kind": "music", "bpm", "instruments": {name: {layer sound fields, "volume"}},
//   "tracks": [{"instrument", "notes", "step" beats per word (1), "volume", "pan", "repeat",
//   "start" beats}], "length" beats (longest track), "loop", "volume", "seed"}
// Notes: "C4 E4 G4:2 - . C5", or a list of such lines, a word per step (":n" lasts n steps, "-"
//   holds the previous note one step longer, "." rests, "|" is ignored); or a list of
//   [note, length] such as [["C4", 1], [".", 0.5], [261.6, 1]] (lengths in seconds for effects,
//   beats for music). A note's release rings on after its length.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/Synth.hpp"

namespace Engine {

class RecipeLoader {
 public:
  static constexpr float kMaxLength = 120.0f;  ///< seconds; longer is surely a typo (bpm 1, say)
  /// The work of making a sound grows with its layers and their notes, each note a voice
  /// rendered for as long as it sounds; the length alone bounds none of that. The shipped music
  /// has 7 tracks and about 2,000 notes.
  static constexpr int kMaxLayers = 64;
  static constexpr int kMaxNotes = 20000;
  /// Seconds of voice over all notes (each note's length and release, summed).
  static constexpr float kMaxVoiceSeconds = 4000.0f;

  RecipeLoader() = delete;

  /// On failure returns nullopt and sets `*error` (if given) to "<file>: <JSON pointer>: <what>".
  static std::optional<SoundRecipe> Parse(std::string_view text, std::string_view file, std::string* error);
  /// Reads and parses the file; messages name it as given.
  static std::optional<SoundRecipe> Load(const std::filesystem::path& path, std::string* error);
};

}  // namespace Engine
