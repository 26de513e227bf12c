#pragma once
// A sound ready to play: 44.1 kHz interleaved stereo int16 samples, made from a recipe (.json) or
// decoded from a .wav, or an .ogg kept encoded until the mixer is open (SDL_mixer decodes only
// then), or music made as it plays. Clips load without a sound device; the mixer's chunk is made
// on first use.
//
// A short recipe costs nothing at load: its samples come from the sound cache in the data folder
// on first use, or, when the cache has none, from a synthesis started in the background at load
// (where threads exist) that also fills the cache. Either way the first use gets exactly what
// Synth::Render makes.
//
// A music recipe is never held whole: it is streamed, each playback rendering it block by block
// as the mixer asks (SynthStream), so it costs neither memory nor start-up time.
#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/Synth.hpp"
#include "engine/audio/SynthStream.hpp"

struct Mix_Chunk;

namespace Engine {

class AudioClip {
  struct Private {};  // only the factories below construct clips

 public:
  static constexpr int kSampleRate = Synth::kSampleRate;
  static constexpr int kChannels = Synth::kChannels;

  /// Loads a .json recipe, a .wav or an .ogg. On failure returns null and sets `*error` (if given)
  /// to a message that starts with the path.
  static std::shared_ptr<AudioClip> Load(const std::filesystem::path& path, std::string* error);
  /// From now until ReleaseSyntheses, a recipe the sound cache lacks is not synthesised in the
  /// background at load but queued: a game's start holds them until its first frame is shown,
  /// so they do not compete with it. A clip used before the release is made on that use.
  static void HoldSyntheses();
  /// Starts every held synthesis (of clips still alive) and stops holding.
  static void ReleaseSyntheses();
  /// Samples are cached in `cacheFolder` (none when empty; by default `sounds` in the data folder).
  static std::shared_ptr<AudioClip> FromRecipe(std::string name, const SoundRecipe& recipe);
  static std::shared_ptr<AudioClip> FromRecipe(std::string name, const SoundRecipe& recipe,
                                               const std::filesystem::path& cacheFolder);
  /// The default sound cache folder: `sounds` in the data folder, or empty when there is none.
  static std::filesystem::path DefaultCacheFolder();
  /// `samples` are interleaved stereo at 44.1 kHz.
  static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<int16_t> samples);

  AudioClip(Private, std::string name);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  /// The file name without its extension.
  const std::string& name() const { return name_; }
  /// Seconds.
  float length() const { return length_; }
  /// A music recipe made to loop: its end runs seamlessly into its start.
  bool loopable() const { return loopable_; }
  /// Interleaved stereo (a recipe's are made or read here on first call); empty for an .ogg that
  /// the mixer has not decoded yet, and for a streamed clip, which never holds its samples.
  const std::vector<int16_t>& samples() const;
  size_t frames() const { return recipe_ || stream_ ? recipeFrames_ : samples_.size() / kChannels; }

  /// Music: made as it plays, through OpenStream.
  bool streamed() const { return stream_.has_value(); }
  /// The recipe of a streamed clip (Synth::Render makes all of it at once), else null.
  const SoundRecipe* streamRecipe() const { return stream_ ? &*stream_ : nullptr; }
  /// A new playback of a streamed clip from its start, made at `sampleRate`; null for others.
  std::unique_ptr<SynthStream> OpenStream(int sampleRate) const;

  /// The mixer's chunk in the open device's format, made on first call; null while the mixer is
  /// closed or when the clip cannot be decoded (logged once). The clip owns it. A streamed clip's
  /// chunk is a short stretch of silence that the mixer backend plays over and over and writes
  /// the stream into.
  Mix_Chunk* chunk() const;
  /// Frames of silence in a streamed clip's chunk at most: short, so a playback that ends is
  /// over within one of them, and small.
  static constexpr size_t kStreamChunkFrames = 1024;

 private:
  struct DeviceFormat {
    int frequency = 0;
    uint16_t format = 0;
    int channels = 0;
    bool operator==(const DeviceFormat&) const = default;
  };

  struct Held {
    bool held = false;
    std::vector<std::weak_ptr<AudioClip>> clips;
  };
  static Held& HeldSyntheses();
  void StartSynthesis();
  void MakeRecipeSamples() const;
  bool LoadWav(const std::vector<uint8_t>& bytes, std::string* error);
  bool LoadOgg(std::vector<uint8_t> bytes, std::string* error);
  Mix_Chunk* MakeChunk(const DeviceFormat& device) const;
  Mix_Chunk* DecodeOgg() const;
  struct ChunkFree {
    void operator()(Mix_Chunk* chunk) const;
  };

  std::string name_;
  float length_ = 0.0f;
  bool loopable_ = false;
  // The mixer decodes .ogg into its own format only once a device is open, so these fill lazily.
  mutable std::vector<int16_t> samples_;
  // A recipe whose samples are not made yet, its cache key, and the synthesis under way.
  mutable std::optional<SoundRecipe> recipe_;
  size_t recipeFrames_ = 0;
  std::uint64_t recipeKey_ = 0;
  std::filesystem::path cacheFolder_;
  mutable std::future<std::vector<int16_t>> synthesis_;
  std::optional<SoundRecipe> stream_;  // a music recipe, streamed
  std::vector<uint8_t> encoded_;
  mutable std::vector<uint8_t> devicePcm_;  // samples_ converted, when the device differs from ours
  mutable DeviceFormat chunkFormat_;
  mutable std::unique_ptr<Mix_Chunk, ChunkFree> chunk_;  // last: freed before the buffers it reads
  mutable bool reportedFailure_ = false;
};

}  // namespace Engine
