/*
 * Keeps track of the voices one component has started: a main voice, voices fading out and
 * one-shots. Play, CrossFade and PlayOneShot start voices through the runtime's backend, and
 * LateUpdate then steps the fades, forgets ended voices and passes on a changed volume. Each voice
 * carries its own scale, so fades and one-shot levels combine with the shared volume and mute in
 * VolumeOf.
 */
#include "engine/audio/AudioSource.hpp"

#include <algorithm>

#include "engine/audio/AudioBackend.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioClipAsset.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/platform/Log.hpp"
#include "engine/time/Time.hpp"

namespace Engine {

// Looked up on each call rather than stored, because AudioSystem::WrapBackend can replace the
// backend object.
AudioBackend* AudioSource::Backend() const {
  AudioSystem* system = AudioSystem::Of(runtime());
  return system ? &system->backend() : nullptr;
}

float AudioSource::VolumeOf(const Voice& v) const { return mute_ ? 0.0f : volume * v.scale; }

void AudioSource::ApplyVolumes(AudioBackend& backend) {
  backend.SetVolume(main_.id, VolumeOf(main_));
  for (const Voice& v : oneShots_) backend.SetVolume(v.id, VolumeOf(v));
  for (const Fading& f : fadingOut_) backend.SetVolume(f.voice.id, VolumeOf(f.voice));
  appliedVolume_ = volume;
}

void AudioSource::DropEndedOneShots(AudioBackend& backend) {
  // Erasing a voice also lets go of its hold on the clip.
  std::erase_if(oneShots_, [&backend](const Voice& v) { return !backend.IsPlaying(v.id); });
}

void AudioSource::WarnNoClip(const char* call) {
  if (warnedNoClip_) return;
  warnedNoClip_ = true;
  Log::Warning(std::string("AudioSource on \"") + gameObject().Path() + "\": " + call + " with no clip");
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  if (AudioBackend* backend = Backend()) ApplyVolumes(*backend);
}

void AudioSource::Play() {
  AudioBackend* backend = Backend();
  if (!backend) return;
  backend->Stop(main_.id);
  // Reset before the clip check, so a call without a clip leaves no old voice or fade behind.
  main_ = Voice{};
  mainFadeRate_ = 0.0f;
  if (!clip) return WarnNoClip("Play");
  main_.clip = clip;
  main_.id = backend->Play(*clip, loop, VolumeOf(main_));
  if (main_.id < 0) main_ = Voice{};
  appliedVolume_ = volume;
}

void AudioSource::CrossFade(float seconds) {
  AudioBackend* backend = Backend();
  if (!backend) return;
  // Written as a negated test so that NaN, like zero and negative times, falls through to Play.
  if (!(seconds > 0.0f)) return Play();
  // The rate starts from the voice's present scale, so a voice caught halfway through its own
  // fade-in still takes the full time: 0.5 over 2 seconds loses 0.25 a second.
  if (main_.id >= 0 && backend->IsPlaying(main_.id)) fadingOut_.push_back({main_, main_.scale / seconds});
  main_ = Voice{};
  mainFadeRate_ = 0.0f;
  if (!clip) return WarnNoClip("CrossFade");
  main_.clip = clip;
  main_.scale = 0.0f;
  main_.id = backend->Play(*clip, loop, VolumeOf(main_));
  if (main_.id < 0) {
    main_ = Voice{};
    return;
  }
  mainFadeRate_ = 1.0f / seconds;
  appliedVolume_ = volume;
}

void AudioSource::StepFades(AudioBackend& backend, float seconds) {
  if (mainFadeRate_ > 0.0f) {
    // With a 2-second fade the rate is 0.5, so a 0.1-second frame adds 0.05. The cap stops a long
    // frame from overshooting full scale.
    main_.scale = std::min(1.0f, main_.scale + mainFadeRate_ * seconds);
    if (main_.scale >= 1.0f) mainFadeRate_ = 0.0f;
    backend.SetVolume(main_.id, VolumeOf(main_));
  }
  for (Fading& f : fadingOut_) {
    f.voice.scale = std::max(0.0f, f.voice.scale - f.rate * seconds);
    if (f.voice.scale <= 0.0f)
      backend.Stop(f.voice.id);
    else
      backend.SetVolume(f.voice.id, VolumeOf(f.voice));
  }
  // Removes voices stopped just above as well as those whose clip ended before the fade did.
  std::erase_if(fadingOut_, [&backend](const Fading& f) { return !backend.IsPlaying(f.voice.id); });
}

void AudioSource::Stop() {
  AudioBackend* backend = Backend();
  if (!backend) return;
  backend->Stop(main_.id);
  main_ = Voice{};
  mainFadeRate_ = 0.0f;
  for (const Fading& f : fadingOut_) backend->Stop(f.voice.id);
  fadingOut_.clear();
  for (const Voice& v : oneShots_) backend->Stop(v.id);
  oneShots_.clear();
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  AudioBackend* backend = Backend();
  if (!backend) return;
  if (!oneShot) return WarnNoClip("PlayOneShot");
  DropEndedOneShots(*backend);
  if (appliedVolume_ != volume) ApplyVolumes(*backend);  // so every voice agrees on the volume
  Voice shot{-1, volumeScale, oneShot};
  shot.id = backend->Play(*oneShot, false, VolumeOf(shot));
  // A one-shot that could not start has id -1 and is not kept.
  if (shot.id >= 0) oneShots_.push_back(std::move(shot));
}

bool AudioSource::isPlaying() const {
  AudioBackend* backend = Backend();
  return backend && backend->IsPlaying(main_.id);
}

void AudioSource::OnEnable() {
  if (playOnAwake) Play();
}

void AudioSource::LateUpdate() {
  if (main_.id < 0 && oneShots_.empty() && fadingOut_.empty()) return;
  AudioBackend* backend = Backend();
  if (!backend) return;
  DropEndedOneShots(*backend);
  // Unscaled time keeps a fade at its real length when the game is slowed or its time scale is
  // zero.
  if (mainFadeRate_ > 0.0f || !fadingOut_.empty()) StepFades(*backend, time().unscaledDeltaTime());
  // Forgetting an ended main voice releases its clip and lets the early return above skip idle
  // sources.
  if (main_.id >= 0 && !backend->IsPlaying(main_.id)) main_ = Voice{};
  // volume is a public field written without a setter, so a change is noticed only by this
  // comparison.
  if (appliedVolume_ != volume) ApplyVolumes(*backend);
}

void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

ENGINE_REGISTER(AudioSource) {
  type.Field("clip", &AudioSource::clip);
  type.Field("loop", &AudioSource::loop);
  type.Field("volume", &AudioSource::volume);
  // Registered as a property so that a write goes through SetMute and reaches playing voices at
  // once.
  type.Property("mute", &AudioSource::mute, &AudioSource::SetMute);
  type.Field("playOnAwake", &AudioSource::playOnAwake);
  type.Field("pitch", &AudioSource::pitch);
  type.Method("Play", &AudioSource::Play);
  type.Method("Stop", &AudioSource::Stop);
}

}  // namespace Engine
