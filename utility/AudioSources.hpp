#pragma once
// The game's one sound player: a music source, an effects source and the sound set. Lives
// for the whole run; later copies remove themselves. The menus play `backgroundMusic` and the
// scene `playMusicScene` plays `playMusic`; a scene load that changes the tune crossfades.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"

namespace Engine {
class AudioClip;
class AudioSource;
}  // namespace Engine

namespace Swatfall::Utility {

class AudioSources : public Engine::Component {
 public:
  using Clip = std::shared_ptr<Engine::AudioClip>;

  std::vector<Engine::Ref<Engine::AudioSource>> audioSources;
  Clip backgroundMusic;
  Clip buttonClickSFX, dropStarSFX, increaseSFX, lockedSFX, killBoosterSFX, completedSFX, fingerPrintSFX,
      objectExplodeSFX, awwSFX;
  std::vector<Clip> destroySFX;
  /// The play screen's tune, and the effects of a wrong squash, a countdown second, and the
  /// time-pause and extra-life boosters.
  Clip playMusic, wrongSquashSFX, countdownTickSFX, timePauseSFX, extraLifeSFX;
  /// A star landing on the win dialog.
  Clip winStarSFX;
  std::string playMusicScene = "Game";
  /// Seconds of real time over which one tune hands over to the next.
  float musicFadeSeconds = 1.2f;
  static Engine::Ref<AudioSources> instance;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void PlaySFXClip(const Clip& clip, bool stopCurrentClip);
  Engine::AudioSource* MusicAudioSource() const;
  Engine::AudioSource* SFXAudioSource() const;
  void PlayBackgroundMusic();
  void PlayIncreaseSFX() { PlaySFXClip(increaseSFX, false); }
  void PlayKillBoosterSFX() { PlaySFXClip(killBoosterSFX, false); }
  void PlayDropStarSFX() { PlaySFXClip(dropStarSFX, false); }
  void PlayLockedSFX() { PlaySFXClip(lockedSFX, false); }
  void PlayCompletedSFX() { PlaySFXClip(completedSFX, false); }
  void PlayFingerPrintSFX() { PlaySFXClip(fingerPrintSFX, false); }
  void PlayButtonClickSFX() { PlaySFXClip(buttonClickSFX, false); }
  void PlayObjectExplodeSFX() { PlaySFXClip(objectExplodeSFX, false); }
  void PlayAWWSFX() { PlaySFXClip(awwSFX, false); }
  void PlayDestroySFX();
  void PlayWrongSquashSFX() { PlaySFXClip(wrongSquashSFX, false); }
  void PlayCountdownTickSFX() { PlaySFXClip(countdownTickSFX, false); }
  void PlayTimePauseSFX() { PlaySFXClip(timePauseSFX, false); }
  void PlayExtraLifeSFX() { PlaySFXClip(extraLifeSFX, false); }
  /// The tune of scene `sceneName`; the menu tune when `playMusic` is missing.
  const Clip& MusicFor(const std::string& sceneName) const;
  /// Crossfades the music source to the tune of `sceneName`; a tune already playing goes on.
  void PlayMusicFor(const std::string& sceneName);

 private:
  void SetUpMuteValues();
  bool duplicate_ = false;
  int sceneListener_ = 0;
  bool started_ = false;
};

}  // namespace Swatfall::Utility
