#pragma once
// Plays clips on a game object: one main voice (Play, looping if `loop`) plus any number of
// overlapping one-shots (PlayOneShot). Volume changes reach the playing voices by the end of the
// frame; mute at once, and a muted source keeps playing at volume 0 so unmuting picks the sound
// up where it is. Disabling or destroying the source stops its voices. With no AudioSystem in
// the runtime every call is a quiet no-op.
#include <memory>
#include <vector>

#include "engine/core/Component.hpp"

namespace Engine {

class AudioBackend;
class AudioClip;

class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  /// 0..1; one-shots play at volume * their scale.
  float volume = 1.0f;
  /// Plays `clip` when the source is enabled (each time, as after a scene load).
  bool playOnAwake = false;
  /// Loaded and kept for content written with it; the backends play at the clip's own pitch.
  float pitch = 1.0f;

  bool mute() const { return mute_; }
  void SetMute(bool mute);

  /// Stops the previous main voice and plays `clip` from its start.
  void Play();
  /// Plays `clip` from its start as the new main voice, rising from silence over `seconds` of
  /// real time while the previous main voice falls silent over the same time and then stops.
  /// 0 seconds is Play(). Mute and volume apply to both voices throughout.
  void CrossFade(float seconds);
  /// Stops the main voice, any voice still fading out and every one-shot of this source.
  void Stop();
  /// Plays `oneShot` over whatever this source is playing, at volume * volumeScale.
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
  /// The main voice is playing (one-shots do not count).
  bool isPlaying() const;

  void OnEnable() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Voice {
    int id = -1;
    float scale = 1.0f;
    // Held so that dropping the last other reference to a clip does not cut it off mid-play.
    std::shared_ptr<AudioClip> clip;
  };

  AudioBackend* Backend() const;
  float VolumeOf(const Voice& v) const;
  void ApplyVolumes(AudioBackend& backend);
  void DropEndedOneShots(AudioBackend& backend);
  void StepFades(AudioBackend& backend, float seconds);
  void WarnNoClip(const char* call);

  Voice main_;
  float mainFadeRate_ = 0.0f;  // scale per second while the main voice fades in
  std::vector<Voice> oneShots_;
  struct Fading {
    Voice voice;
    float rate = 0.0f;  // scale lost per second
  };
  std::vector<Fading> fadingOut_;
  bool mute_ = false;
  float appliedVolume_ = 1.0f;  // the volume the playing voices were last given
  bool warnedNoClip_ = false;
};

}  // namespace Engine
