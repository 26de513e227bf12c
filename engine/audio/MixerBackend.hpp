#pragma once
// SDL_mixer at 44.1 kHz stereo int16. Each voice is a mixer channel; the voice id packs the
// channel with a generation counted per channel, so an id goes stale when its channel is reused.
// SDL_mixer is one per process, so only one MixerBackend can be open at a time.
//
// A streamed clip plays as its chunk of silence, looped, on a channel whose effect writes the
// stream's next samples over it, made at the device's rate: the mixer applies the channel's
// volume, pause and stop after the effect, so a streamed voice behaves like any other. Each
// playback has its own stream, kept with its channel until the channel plays something else.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.hpp"
#include "engine/audio/Synth.hpp"

struct Mix_Chunk;

namespace Engine {

class MixerBackend final : public AudioBackend {
  struct Private {};  // constructed through Open only

 public:
  static constexpr int kInitialChannels = 32;
  static constexpr int kMaxChannels = 256;  ///< more simultaneous sounds than this are dropped

  /// Starts SDL's audio subsystem and the mixer; null with `*reason` set when either fails. The
  /// device runs at `frequency` Hz with `channels` speakers if it can (a test asks for what a
  /// browser or a mono speaker would give), else at what it offers.
  static std::unique_ptr<MixerBackend> Open(std::string* reason, int frequency = Synth::kSampleRate,
                                            int channels = Synth::kChannels);
  explicit MixerBackend(Private);
  ~MixerBackend() override;

  int Play(const AudioClip& clip, bool loop, float volume) override;
  void Stop(int voice) override;
  void SetVolume(int voice, float volume) override;
  bool IsPlaying(int voice) const override;
  void StopAll() override;
  void SetPaused(bool paused) override;
  const char* name() const override { return "mixer"; }

  int channelCount() const { return static_cast<int>(generations_.size()); }

 private:
  struct StreamSlot;

  /// The channel of a live id, or -1 for a stale, unknown or negative one.
  int ChannelOf(int voice) const;
  /// A channel playing nothing, growing the channels when every one is busy; -1 when none.
  int FreeChannel();
  void Grow(int channels);
  /// Sets the channel up to write `clip`'s stream over its chunk; false when it cannot.
  bool AttachStream(int channel, const AudioClip& clip, bool loop, Mix_Chunk& chunk, int* loops);

  std::vector<int> generations_;
  std::vector<std::unique_ptr<StreamSlot>> streams_;  // per channel; the mixer's thread reads them
  int frequency_ = 0, channels_ = 0;
  uint16_t format_ = 0;
  bool paused_ = false;
};

}  // namespace Engine
