#pragma once
// Remembers every sound started, in order, and passes each call on to the backend it wraps, so
// a test can ask "which sounds played, in which order" while the game plays as it always does.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.hpp"

namespace Engine {

class RecordingBackend final : public AudioBackend {
 public:
  struct Played {
    std::string clip;  ///< the clip's name
    bool loop = false;
    float volume = 1.0f;
    int voice = -1;  ///< what the wrapped backend answered (-1: it could not play)
  };
  using Listener = std::function<void(const Played&)>;

  /// Wraps `inner` (required) and owns it.
  explicit RecordingBackend(std::unique_ptr<AudioBackend> inner);

  int Play(const AudioClip& clip, bool loop, float volume) override;
  void Stop(int voice) override { inner_->Stop(voice); }
  void SetVolume(int voice, float volume) override { inner_->SetVolume(voice, volume); }
  bool IsPlaying(int voice) const override { return inner_->IsPlaying(voice); }
  void StopAll() override { inner_->StopAll(); }
  void SetPaused(bool paused) override { inner_->SetPaused(paused); }
  const char* name() const override { return inner_->name(); }

  /// Every Play so far, oldest first; a muted source's play is there too, with volume 0.
  const std::vector<Played>& played() const { return played_; }
  /// The clip names of played(), oldest first.
  std::vector<std::string> clips() const;
  void Clear() { played_.clear(); }
  /// Called after each Play is recorded (a driver writes it to its trace).
  void SetListener(Listener listener) { listener_ = std::move(listener); }
  AudioBackend& inner() { return *inner_; }

 private:
  std::unique_ptr<AudioBackend> inner_;
  std::vector<Played> played_;
  Listener listener_;
};

}  // namespace Engine
