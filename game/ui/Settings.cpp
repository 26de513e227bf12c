/*
 * Keeps three player preferences in step between the control that shows them, the live state and
 * the store. At the start the audio sources' mute flags decide where the sliders stand, and the
 * shared vibration flag decides how the button looks. Start and the slider handlers go through the
 * same two setters, which apply, show and save a mute flag. The audio sources must exist before
 * Start runs.
 */
#include "game/ui/Settings.hpp"

#include <stdexcept>
#include <string>

#include "engine/audio/AudioSource.hpp"
#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/SpriteAsset.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "game/play/GameManager.hpp"
#include "utility/AudioSources.hpp"
#include "utility/CommonUtil.hpp"
#include "utility/DataManager.hpp"

namespace Swatfall::Game {

using Utility::AudioSources;
using Utility::CommonUtil;
using Utility::DataManager;

void Settings::Start() {
  SetMusicValue(AudioSources::instance->MusicAudioSource()->mute());
  SetSFXValue(AudioSources::instance->SFXAudioSource()->mute());
  // Draws the button without going through the toggle, so opening the screen neither flips the
  // flag nor vibrates.
  SetVibrationState(vibrationButton.get());
}

// Only a slider at its very end counts as on: any drag below it mutes and snaps to 0. Setting
// the slider raises its event again; that pass finds the same state and changes nothing.
void Settings::OnMusicSliderChange() { SetMusicValue(musicSlider->value() != 1.0f); }

// A value of 0.99 gives mute, exactly 1 gives sound. The exact comparison fits the setter, which
// writes 1.0f itself.
void Settings::OnSFXSliderChange() { SetSFXValue(sfxSlider->value() != 1.0f); }

// The mute is applied before the slider moves, because moving it can re-enter through the change
// event. A drag to 0.6 mutes and sets the slider to 0; the nested pass reads 0, which again means
// mute.
void Settings::SetMusicValue(bool mute) {
  AudioSources::instance->MusicAudioSource()->SetMute(mute);
  musicSlider->SetValue(mute ? 0.0f : 1.0f);
  // The stored flag has the opposite sense of the slider: slider 1 goes with mute false.
  DataManager::SaveMusicMuteValue(CommonUtil::TrueFalseBoolToZeroOne(mute));
}

void Settings::SetSFXValue(bool mute) {
  AudioSources::instance->SFXAudioSource()->SetMute(mute);
  sfxSlider->SetValue(mute ? 0.0f : 1.0f);
  DataManager::SaveSFXMuteValue(CommonUtil::TrueFalseBoolToZeroOne(mute));
}

// The flag flips first, so the feedback, the caption and the stored value all follow the new
// state.
void Settings::ToggleVibrationState(Engine::Transform* button) {
  vibrationEnabled = !vibrationEnabled;
  if (vibrationEnabled) GameManager::Vibrate();
  SetVibrationState(button);
  DataManager::SaveVibrationStatus(vibrationEnabled);
}

void Settings::SetVibrationState(Engine::Transform* button) {
  if (!button) throw std::runtime_error("Settings on \"" + gameObject().Path() + "\": no vibration button");
  const std::string where = "the vibration button \"" + button->gameObject().Path() + "\"";
  Engine::Transform* title = button->Find("TitleText");
  Engine::Text* caption = title ? title->GetComponent<Engine::Text>() : nullptr;
  if (!caption) throw std::runtime_error(where + " has no child \"TitleText\" with a Text");
  caption->SetText(vibrationEnabled ? "VIBRATION ON" : "VIBRATION OFF");
  // Both pictures are demanded whichever state is shown, so a short list is noticed in Start and
  // not only after a toggle.
  if (greenRedButtons.size() < 2)
    throw std::runtime_error("Settings on \"" + gameObject().Path() +
                             "\": greenRedButtons needs two pictures, has " +
                             std::to_string(greenRedButtons.size()));
  auto* image = button->GetComponent<Engine::Image>();
  if (!image) throw std::runtime_error(where + " has no Image");
  image->sprite = greenRedButtons[vibrationEnabled ? 0 : 1];
}

ENGINE_REGISTER(Settings) {
  type.Field("musicSlider", &Settings::musicSlider);
  type.Field("sfxSlider", &Settings::sfxSlider);
  type.Field("removeAdsButton", &Settings::removeAdsButton);
  type.Field("vibrationButton", &Settings::vibrationButton);
  type.Field("greenRedButtons", &Settings::greenRedButtons);
  type.Method("OnMusicSliderChange", &Settings::OnMusicSliderChange);
  type.Method("OnSFXSliderChange", &Settings::OnSFXSliderChange);
  type.Method("ToggleVibrationState", &Settings::ToggleVibrationState);
  type.Method("SetVibrationState", &Settings::SetVibrationState);
}

}  // namespace Swatfall::Game
