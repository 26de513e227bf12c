/*
 * Drives the settings screen through its own sliders and button and checks four places that must
 * agree: the widgets, the audio sources' mute state, the static vibration flag and the stored
 * values. Tests seed the store before Open(), change widgets afterwards, and use Restart() to
 * prove that a new runtime reads the same settings back. The last test skips the authored scene
 * and assembles a small vibration button by hand, so that one part at a time can be left out.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Handheld.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/SpriteAsset.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/Settings.hpp"
#include "support/TestPaths.hpp"
#include "utility/AudioSources.hpp"
#include "utility/StoreTestSupport.hpp"

namespace Swatfall::Game {
namespace {

using Engine::LogLevel;
using Utility::AudioSources;

// The stored values have opposite senses: "1" under a mute key means silent, while "1" under the
// vibration key means on.
constexpr const char* kMusicMute = "Swatfall--MusicMute";
constexpr const char* kSFXMute = "Swatfall--SFXMute";
constexpr const char* kVibration = "Swatfall--VibrationStatus";

/// The authored "Settings" scene over a real store in a temporary folder. Each Open() is one
/// start of the game: a new runtime that reads the store afresh.
class SettingsScreenTest : public testing::Test {
 protected:
  void SetUp() override {
    wasPlaying_ = Engine::Application::isPlaying();
    Engine::Application::SetPlaying(true);
  }
  void TearDown() override {
    rt.reset();
    // This flag is static and would otherwise carry a switched-off state into the next test.
    Settings::vibrationEnabled = true;
    Engine::Application::SetPlaying(wasPlaying_);
  }

  // The old runtime is released before the new one is made. Assigning alone would construct the
  // second while the first still lived, and both would exist at once.
  void Open() {
    rt.reset();
    rt = std::make_unique<Engine::Runtime>(TestPaths::Content());
    ASSERT_TRUE(rt->LoadSceneNow("Settings"));
    rt->Frame(1.0 / 60);
    ASSERT_TRUE(AudioSources::instance);
    screen = rt->FindObjectOfType<Settings>();
    ASSERT_NE(screen, nullptr);
  }
  // The runtime goes first, so the store is never restarted underneath a running scene. Pointers
  // and references taken from the old screen are invalid afterwards.
  void Restart() {
    rt.reset();
    temp.Restart();
    Open();
  }

  // These helpers go through screen on each call, so they need a successful Open() and follow the
  // new screen after a Restart().
  Engine::Slider& music() { return *screen->musicSlider; }
  Engine::Slider& sfx() { return *screen->sfxSlider; }
  std::string caption() {
    return screen->vibrationButton->Find("TitleText")->GetComponent<Engine::Text>()->text();
  }
  std::shared_ptr<Engine::Sprite> picture() {
    return screen->vibrationButton->GetComponent<Engine::Image>()->sprite;
  }
  // Presses the real button instead of calling the toggle, so the scene's click wiring is tested
  // too.
  void PressVibration() { screen->vibrationButton->GetComponent<Engine::Button>()->Press(); }

  UtilityTest::TempStore temp;
  Engine::LogCapture log;
  std::unique_ptr<Engine::Runtime> rt;
  Settings* screen = nullptr;

 private:
  bool wasPlaying_ = false;
};

TEST_F(SettingsScreenTest, AFreshInstallShowsEverythingOnAndStoresBothMuteValues) {
  Open();
  EXPECT_FLOAT_EQ(music().value(), 1.0f);
  EXPECT_FLOAT_EQ(sfx().value(), 1.0f);
  EXPECT_EQ(caption(), "VIBRATION ON");
  // Guards the indexing below and in later checks: picture 0 stands for on, picture 1 for off.
  ASSERT_EQ(screen->greenRedButtons.size(), 2u);
  EXPECT_EQ(picture(), screen->greenRedButtons[0]);
  // Opening the screen stores the live mute values again; the vibration flag is left alone.
  EXPECT_EQ(temp.PlainValue(kMusicMute), "0");
  EXPECT_EQ(temp.PlainValue(kSFXMute), "0");
  EXPECT_FALSE(temp.HasPlain(kVibration));
  EXPECT_FALSE(log.Contains(LogLevel::Error, ""));
}

TEST_F(SettingsScreenTest, AnyValueBelowOneMutesAndSnapsToZeroOnlyOneUnmutes) {
  Open();
  // The table holds pointers into the live scene, so it can only be filled after Open().
  const struct {
    const char* name;
    Engine::Slider* slider;
    Engine::AudioSource* source;
    const char* key;
  } sliders[] = {
      {"music", &music(), AudioSources::instance->MusicAudioSource(), kMusicMute},
      {"effects", &sfx(), AudioSources::instance->SFXAudioSource(), kSFXMute},
  };
  for (const auto& s : sliders) {
    SCOPED_TRACE(s.name);
    s.slider->SetValue(0.99f);  // what a drag does: raises the authored value-changed list
    EXPECT_FLOAT_EQ(s.slider->value(), 0.0f);
    EXPECT_TRUE(s.source->mute());
    EXPECT_EQ(temp.PlainValue(s.key), "1");
    // The slider already rests at 0 here, so this covers a drag that starts from muted and stops
    // short of 1.
    s.slider->SetValue(0.5f);
    EXPECT_FLOAT_EQ(s.slider->value(), 0.0f);
    s.slider->SetValue(1.0f);
    EXPECT_FLOAT_EQ(s.slider->value(), 1.0f);
    EXPECT_FALSE(s.source->mute());
    EXPECT_EQ(temp.PlainValue(s.key), "0");
  }
  // Each slider only touches its own source.
  music().SetValue(0.2f);
  // The loop left both sliders at 1 and both sources audible, so a change in the effects here
  // could only come from the music slider.
  EXPECT_FALSE(AudioSources::instance->SFXAudioSource()->mute());
  EXPECT_FLOAT_EQ(sfx().value(), 1.0f);
}

TEST_F(SettingsScreenTest, OpeningWithEffectsMutedShowsTheEffectsSliderAtZero) {
  temp.SetPlain(kSFXMute, "1");
  Open();
  EXPECT_TRUE(AudioSources::instance->SFXAudioSource()->mute());
  EXPECT_FLOAT_EQ(sfx().value(), 0.0f);
  EXPECT_FLOAT_EQ(music().value(), 1.0f);
  // Opening stores the mute values again, so this makes sure that placing the slider at 0 keeps
  // the "1" and does not flip it.
  EXPECT_EQ(temp.PlainValue(kSFXMute), "1");
}

TEST_F(SettingsScreenTest, TheVibrationButtonTogglesAndOnlyTurningItOnVibrates) {
  temp.SetPlain(kVibration, "0");
  Open();
  EXPECT_FALSE(Settings::vibrationEnabled);
  EXPECT_EQ(caption(), "VIBRATION OFF");
  EXPECT_EQ(picture(), screen->greenRedButtons[1]);

  // The vibration count is static and may include earlier tests, so only the difference from this
  // starting value is compared.
  int before = Engine::Handheld::vibrationCount();
  PressVibration();
  EXPECT_EQ(Engine::Handheld::vibrationCount(), before + 1);
  EXPECT_TRUE(Settings::vibrationEnabled);
  EXPECT_EQ(caption(), "VIBRATION ON");
  EXPECT_EQ(picture(), screen->greenRedButtons[0]);
  EXPECT_EQ(temp.PlainValue(kVibration), "1");

  PressVibration();
  // Still one above the start: the second press switched vibration off and added nothing.
  EXPECT_EQ(Engine::Handheld::vibrationCount(), before + 1);
  EXPECT_FALSE(Settings::vibrationEnabled);
  EXPECT_EQ(caption(), "VIBRATION OFF");
  EXPECT_EQ(picture(), screen->greenRedButtons[1]);
  EXPECT_EQ(temp.PlainValue(kVibration), "0");
}

TEST_F(SettingsScreenTest, EverySettingSurvivesARestart) {
  Open();
  music().SetValue(0.0f);
  // 0.3 snaps to 0, so the restart must bring back a muted source and a slider at 0, not at 0.3.
  sfx().SetValue(0.3f);
  // Nothing was stored for vibration, so it starts on and this press turns it off.
  PressVibration();
  EXPECT_FALSE(temp.store().dirty());  // saved at once, nothing waits for a normal quit

  Restart();
  EXPECT_TRUE(AudioSources::instance->MusicAudioSource()->mute());
  EXPECT_TRUE(AudioSources::instance->SFXAudioSource()->mute());
  EXPECT_FLOAT_EQ(music().value(), 0.0f);
  EXPECT_FLOAT_EQ(sfx().value(), 0.0f);
  EXPECT_FALSE(Settings::vibrationEnabled);
  EXPECT_EQ(caption(), "VIBRATION OFF");

  // Only music and vibration are switched back. The effects stay untouched and must remain muted
  // through a second restart.
  music().SetValue(1.0f);
  PressVibration();
  Restart();
  EXPECT_FALSE(AudioSources::instance->MusicAudioSource()->mute());
  EXPECT_FLOAT_EQ(music().value(), 1.0f);
  EXPECT_FLOAT_EQ(sfx().value(), 0.0f);
  EXPECT_EQ(caption(), "VIBRATION ON");
}

// A broken vibration button is logged with the object at fault and stops the operation there.
TEST(SettingsVibrationButtonTest, AMissingCaptionOrPictureIsLoggedAndStopsTheShowing) {
  // Each case breaks one thing: the first has both pictures but no caption child, the second has
  // the caption but a single picture. The error column is the part of the log message to look for.
  const struct {
    const char* name;
    bool withCaption;
    int pictures;
    const char* error;
  } cases[] = {
      {"no TitleText", false, 2, "has no child \"TitleText\" with a Text"},
      {"one picture", true, 1, "greenRedButtons needs two pictures, has 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::LogCapture log;
    Engine::Runtime rt(TestPaths::Content());
    rt.NewScene("Test");
    Engine::GameObject& button = rt.CreateObject("VibrationButton", nullptr, true);
    auto& image = button.AddComponent<Engine::Image>();
    auto& onClick = button.AddComponent<Engine::Button>().onClick;
    Engine::Text* text = nullptr;
    // Stays null in the case without a caption, which also skips the caption check at the end.
    if (c.withCaption) text = &rt.CreateObject("TitleText", &button, true).AddComponent<Engine::Text>();
    auto& screen = rt.CreateObject("Settings").AddComponent<Settings>();
    std::string error;
    // The same sprite is loaded for each slot, because only the number of pictures matters here.
    for (int i = 0; i < c.pictures; ++i)
      screen.greenRedButtons.push_back(
          Engine::AssetTraits<Engine::Sprite>::Load(rt.assets(), "button_green", &error));
    // Capturing by reference is fine because the screen and button belong to rt, which lives until
    // the end of this pass.
    onClick.AddListener([&] { screen.ToggleVibrationState(&button.transform()); });

    // Set in each pass so that the click always goes from on to off, whatever the previous case
    // left in the static flag.
    Settings::vibrationEnabled = true;
    onClick.Invoke();
    EXPECT_TRUE(log.Contains(LogLevel::Error, c.error));
    // The sprite was never assigned, so null shows that the toggle stopped before changing the
    // picture in both cases.
    EXPECT_EQ(image.sprite, nullptr);
    // The caption comes before the picture, so it already shows the new state.
    if (text) {
      EXPECT_EQ(text->text(), "VIBRATION OFF");
    }
  }
  // There is no fixture here to restore the static flag, so the test does it itself.
  Settings::vibrationEnabled = true;
}

}  // namespace
}  // namespace Swatfall::Game
