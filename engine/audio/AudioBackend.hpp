#pragma once
// What plays sounds: SDL_mixer on a real (or disk, or dummy) device, or silence that keeps time.
// A voice id names one playback; it turns stale once that playback ends, so an old id never
// touches a later sound that happens to reuse the same channel. Frame-loop thread only.
#include <functional>
#include <memory>
#include <string_view>

namespace Engine {

class AudioClip;

class AudioBackend {
 public:
  AudioBackend() = default;
  virtual ~AudioBackend() = default;
  AudioBackend(const AudioBackend&) = delete;
  AudioBackend& operator=(const AudioBackend&) = delete;

  /// Starts `clip` from its beginning, mixed with everything else playing; `loop` repeats it
  /// until stopped. `volume` 0..1 (clamped). Returns the voice id, or -1 when the clip cannot
  /// play (no samples, undecodable, or no voice free).
  virtual int Play(const AudioClip& clip, bool loop, float volume) = 0;
  /// Stale and unknown ids are ignored, as are -1 and the other calls' ones below.
  virtual void Stop(int voice) = 0;
  virtual void SetVolume(int voice, float volume) = 0;
  virtual bool IsPlaying(int voice) const = 0;
  virtual void StopAll() = 0;
  /// Holds every voice where it is, including ones started while paused, until resumed (the app
  /// in the background). A held voice still counts as playing.
  virtual void SetPaused(bool paused) = 0;
  /// "mixer" or "silent".
  virtual const char* name() const = 0;
};

using AudioLogSink = std::function<void(std::string_view)>;

/// Opens the mixer, or, when there is no usable sound device, a silent backend after one message
/// through `log` ("Audio: no sound device, running silent (<reason>)"; Log::Info when empty).
std::unique_ptr<AudioBackend> OpenAudioBackend(const AudioLogSink& log = {});

}  // namespace Engine
