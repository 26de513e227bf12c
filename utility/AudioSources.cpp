/*
 * Keeps one music source and one effects source alive across scenes and decides which tune the
 * music source plays. Awake claims the shared `instance`, collects the audio sources from its own
 * game object, applies the saved mute settings and listens for scene loads. Start plays the first
 * tune, and only from then on does the listener react. Music requests pick their clip through
 * MusicFor, while effects pass through PlaySFXClip to the second source.
 */
#include "utility/AudioSources.hpp"

#include "engine/audio/AudioClipAsset.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/Random.hpp"
#include "utility/DataManager.hpp"

namespace Swatfall::Utility {

Engine::Ref<AudioSources> AudioSources::instance;

void AudioSources::Awake() {
  if (instance) {
    // Start checks this flag, so a second copy plays no music. The early return also leaves
    // `sceneListener_` at 0, and OnDestroy then has nothing to remove.
    duplicate_ = true;
    runtime().Destroy(&gameObject());
    return;
  }
  instance = Engine::Ref<AudioSources>(this);
  audioSources.clear();
  // Component order sets the roles: the first AudioSource found becomes the music source, the
  // second the effects source.
  for (const auto& c : gameObject().components())
    if (auto* s = dynamic_cast<Engine::AudioSource*>(c.get())) audioSources.emplace_back(s);
  // Must follow the loop above, because both accessors throw while the list lacks their source.
  SetUpMuteValues();
  runtime().DontDestroyOnLoad(gameObject());
  // The first scene's tune starts on the first frame; later scenes change it as they load.
  sceneListener_ = runtime().AddSceneLoadedListener([this](Engine::Scene& s) {
    // Loads that happen before Start are ignored here, as Start picks the tune for the active
    // scene itself.
    if (started_) PlayMusicFor(s.name());
  });
}

void AudioSources::Start() {
  if (duplicate_) return;
  started_ = true;
  const std::string& scene = runtime().activeScene().name();
  // Also true on the play screen when `playMusic` is missing, since MusicFor then falls back to
  // the menu tune.
  if (MusicFor(scene) == backgroundMusic)
    PlayBackgroundMusic();
  else
    PlayMusicFor(scene);  // a run that starts on the play screen
}

void AudioSources::OnDestroy() {
  // The callback captures `this`, so it must not stay registered after the component is gone. Zero
  // stands for no listener.
  if (sceneListener_) runtime().RemoveSceneLoadedListener(sceneListener_);
  sceneListener_ = 0;
}

const AudioSources::Clip& AudioSources::MusicFor(const std::string& sceneName) const {
  // Both branches are members, so the returned reference refers to a field of this component and
  // not to a temporary.
  return sceneName == playMusicScene && playMusic ? playMusic : backgroundMusic;
}

void AudioSources::PlayMusicFor(const std::string& sceneName) {
  Engine::AudioSource* music = MusicAudioSource();
  const Clip& tune = MusicFor(sceneName);
  // Both tests are needed: the right clip on a stopped source still has to be started.
  if (music->clip == tune && music->isPlaying()) return;
  music->clip = tune;
  // CrossFade receives only the duration, so the clip is set first. With no tune, the clip is
  // cleared and no fade starts.
  if (tune) music->CrossFade(musicFadeSeconds);
}

void AudioSources::SetUpMuteValues() {
  MusicAudioSource()->SetMute(DataManager::GetMusicMuteValue());
  SFXAudioSource()->SetMute(DataManager::GetSFXMuteValue());
}

Engine::AudioSource* AudioSources::MusicAudioSource() const {
  if (audioSources.empty()) throw Engine::MissingReference("music AudioSource");
  return audioSources[0].operator->();
}

Engine::AudioSource* AudioSources::SFXAudioSource() const {
  if (audioSources.size() < 2) throw Engine::MissingReference("effects AudioSource");
  return audioSources[1].operator->();
}

void AudioSources::PlayBackgroundMusic() {
  Engine::AudioSource* music = MusicAudioSource();
  // Unlike PlayMusicFor, this neither checks for a tune already playing nor fades.
  music->clip = backgroundMusic;
  music->Play();
}

void AudioSources::PlaySFXClip(const Clip& clip, bool stopCurrentClip) {
  // An unassigned effect is silently skipped, even before the effects source is looked up.
  if (!clip) return;
  Engine::AudioSource* sfx = SFXAudioSource();
  if (stopCurrentClip) sfx->Stop();
  sfx->PlayOneShot(clip);
}

void AudioSources::PlayDestroySFX() {
  if (destroySFX.empty()) return;
  // The index below relies on Range leaving out its upper bound: three clips allow 0 to 2.
  int index = Engine::Random::Range(0, static_cast<int>(destroySFX.size()));
  PlaySFXClip(destroySFX[static_cast<size_t>(index)], false);
}

// `audioSources` is not registered because Awake rebuilds it from the components.
ENGINE_REGISTER(AudioSources) {
  type.Field("backgroundMusic", &AudioSources::backgroundMusic);
  type.Field("buttonClickSFX", &AudioSources::buttonClickSFX);
  type.Field("dropStarSFX", &AudioSources::dropStarSFX);
  type.Field("increaseSFX", &AudioSources::increaseSFX);
  type.Field("lockedSFX", &AudioSources::lockedSFX);
  type.Field("killBoosterSFX", &AudioSources::killBoosterSFX);
  type.Field("completedSFX", &AudioSources::completedSFX);
  type.Field("fingerPrintSFX", &AudioSources::fingerPrintSFX);
  type.Field("objectExplodeSFX", &AudioSources::objectExplodeSFX);
  type.Field("awwSFX", &AudioSources::awwSFX);
  type.Field("destroySFX", &AudioSources::destroySFX);
  type.Field("playMusic", &AudioSources::playMusic);
  type.Field("wrongSquashSFX", &AudioSources::wrongSquashSFX);
  type.Field("countdownTickSFX", &AudioSources::countdownTickSFX);
  type.Field("timePauseSFX", &AudioSources::timePauseSFX);
  type.Field("extraLifeSFX", &AudioSources::extraLifeSFX);
  type.Field("winStarSFX", &AudioSources::winStarSFX);
  type.Field("playMusicScene", &AudioSources::playMusicScene);
  type.Field("musicFadeSeconds", &AudioSources::musicFadeSeconds);
  type.Method("PlayBackgroundMusic", &AudioSources::PlayBackgroundMusic);
  type.Method("PlayIncreaseSFX", &AudioSources::PlayIncreaseSFX);
  type.Method("PlayKillBoosterSFX", &AudioSources::PlayKillBoosterSFX);
  type.Method("PlayDropStarSFX", &AudioSources::PlayDropStarSFX);
  type.Method("PlayLockedSFX", &AudioSources::PlayLockedSFX);
  type.Method("PlayCompletedSFX", &AudioSources::PlayCompletedSFX);
  type.Method("PlayFingerPrintSFX", &AudioSources::PlayFingerPrintSFX);
  type.Method("PlayButtonClickSFX", &AudioSources::PlayButtonClickSFX);
  type.Method("PlayObjectExplodeSFX", &AudioSources::PlayObjectExplodeSFX);
  type.Method("PlayAWWSFX", &AudioSources::PlayAWWSFX);
  type.Method("PlayDestroySFX", &AudioSources::PlayDestroySFX);
  type.Method("PlayWrongSquashSFX", &AudioSources::PlayWrongSquashSFX);
  type.Method("PlayCountdownTickSFX", &AudioSources::PlayCountdownTickSFX);
  type.Method("PlayTimePauseSFX", &AudioSources::PlayTimePauseSFX);
  type.Method("PlayExtraLifeSFX", &AudioSources::PlayExtraLifeSFX);
}

}  // namespace Swatfall::Utility
