#pragma once
// The runtime's sound: owns the backend every AudioSource plays through. Without a sound device
// the backend is silent and its clock follows the frames' unscaled time, so sounds still "end"
// when they would have. A runtime without an AudioSystem plays nothing, quietly.
#include <functional>
#include <memory>

#include "engine/audio/AudioBackend.hpp"
#include "engine/core/Runtime.hpp"

namespace Engine {

class SilentBackend;

class AudioSystem final : public System {
 public:
  /// Opens the sound device (OpenAudioBackend), falling back to silence.
  AudioSystem();
  /// Plays through `backend` (tests pass a SilentBackend).
  explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
  ~AudioSystem() override;

  /// The runtime's audio system, or null when it has none.
  static AudioSystem* Of(Runtime& runtime);

  AudioBackend& backend() { return *backend_; }
  /// Puts `wrap(backend)` in the backend's place, between frames. `wrap` must keep the backend
  /// it is given and pass calls on to it (as RecordingBackend does): voices already playing
  /// keep their ids, and a silent backend inside still follows the frames' time.
  void WrapBackend(const std::function<std::unique_ptr<AudioBackend>(std::unique_ptr<AudioBackend>)>& wrap);
  /// The backend when it is the silent one, else null.
  SilentBackend* silent() { return silent_; }

  /// Holds every sound while the app is in the background; the silent clock stands still.
  void Pause(bool paused);
  bool paused() const { return paused_; }

  void OnBeginFrame() override;

 private:
  std::unique_ptr<AudioBackend> backend_;
  SilentBackend* silent_ = nullptr;
  bool paused_ = false;
};

}  // namespace Engine
