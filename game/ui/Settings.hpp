#pragma once
// The settings screen: two sliders that act as on/off switches for the music and the sound
// effects, and a button that toggles vibration and shows its state in its caption and picture.
// Every change is applied at once and stored. The vibration flag is static because the play
// screen reads it before vibrating, long after this screen is gone.
#include <memory>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "utility/DataManager.hpp"

namespace Engine {
class Button;
class Slider;
class Sprite;
class Transform;
}  // namespace Engine

namespace Swatfall::Game {

class Settings : public Engine::Component {
 public:
  /// Range 0..1; 1 means music on, anything below it mutes.
  Engine::Ref<Engine::Slider> musicSlider;
  /// Range 0..1; 1 means sound effects on.
  Engine::Ref<Engine::Slider> sfxSlider;
  /// Authored only; nothing here uses it.
  Engine::Ref<Engine::Button> removeAdsButton;
  /// Carries an Image and a child "TitleText" with a Text.
  Engine::Ref<Engine::Transform> vibrationButton;
  /// [0] is shown while vibration is on, [1] while it is off.
  std::vector<std::shared_ptr<Engine::Sprite>> greenRedButtons;

  /// Whether a penalty squash vibrates the device; the store's flag, loaded at start-up.
  static inline bool& vibrationEnabled = Utility::DataManager::vibrationEnabled;

  /// Shows the live state; the two mute values are stored again on the way.
  void Start() override;

  void OnMusicSliderChange();
  void OnSFXSliderChange();
  /// Flips vibration, vibrates once as feedback when it is now on, shows and stores it.
  void ToggleVibrationState(Engine::Transform* button);
  /// "VIBRATION ON" with the first picture, or "VIBRATION OFF" with the second, on `button`.
  void SetVibrationState(Engine::Transform* button);

 private:
  void SetMusicValue(bool mute);
  void SetSFXValue(bool mute);
};

}  // namespace Swatfall::Game
