#pragma once
// Plays nothing but keeps time: a voice "plays" for its clip's length on a clock that the owner
// advances, so code that waits for a sound to end behaves as it would with a device.
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.hpp"

namespace Engine {

class SilentBackend final : public AudioBackend {
 public:
  struct Voice {
    int id = -1;
    std::string clip;
    bool loop = false;
    float volume = 1.0f;
    double started = 0.0;  ///< clock time at Play
    float length = 0.0f;
  };

  int Play(const AudioClip& clip, bool loop, float volume) override;
  void Stop(int voice) override;
  void SetVolume(int voice, float volume) override;
  bool IsPlaying(int voice) const override;
  void StopAll() override;
  /// While paused the clock stands still: Advance does nothing.
  void SetPaused(bool paused) override { paused_ = paused; }
  bool paused() const { return paused_; }
  const char* name() const override { return "silent"; }

  /// Moves the clock on; voices whose clip has run out end. Negative values are ignored, and
  /// every value while paused.
  void Advance(float seconds);
  double time() const { return time_; }
  /// The voices playing now, oldest first (what a test of "was it heard" looks at).
  std::vector<Voice> voices() const;
  /// Every successful Play so far, including ended ones.
  int playCount() const { return nextId_; }

 private:
  bool Running(const Voice& v) const { return v.loop || time_ - v.started < v.length; }

  std::map<int, Voice> voices_;
  double time_ = 0.0;
  int nextId_ = 0;
  bool paused_ = false;
};

}  // namespace Engine
