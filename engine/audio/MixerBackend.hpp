#pragma once
// SDL_mixer at 44.1 kHz stereo int16. Each voice is a mixer channel; the voice id packs the
// channel with a generation counted per channel, so an id goes stale when its channel is reused.
// SDL_mixer is one per process, so only one MixerBackend can be open at a time.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.hpp"

namespace Engine {

class MixerBackend final : public AudioBackend {
  struct Private {};  // constructed through Open only

 public:
  static constexpr int kInitialChannels = 32;
  static constexpr int kMaxChannels = 256;  ///< more simultaneous sounds than this are dropped

  /// Starts SDL's audio subsystem and the mixer; null with `*reason` set when either fails.
  static std::unique_ptr<MixerBackend> Open(std::string* reason);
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
  /// The channel of a live id, or -1 for a stale, unknown or negative one.
  int ChannelOf(int voice) const;
  int StartChannel(const AudioClip& clip, bool loop);

  std::vector<int> generations_;
  bool paused_ = false;
};

}  // namespace Engine
