#pragma once
// The game's one sound player: a music source, an effects source and the sound set. Lives
// for the whole run; later copies remove themselves.
#include <memory>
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
  static Engine::Ref<AudioSources> instance;

  void Awake() override;
  void Start() override;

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

 private:
  void SetUpMuteValues();
  bool duplicate_ = false;
};

}  // namespace Swatfall::Utility
