/*
 * Checks the silent backend, the SDL mixer backend and the choice between them. Silent voices are
 * driven by hand: a test starts them, moves the clock with Advance and asks which still play. The
 * mixer tests share a fixture on SDL's dummy driver that skips them when no mixer opens, so their
 * bodies use the mixer without a null check. The last two tests select a driver through
 * environment variables before they call OpenAudioBackend.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "AudioTestSupport.hpp"
#include "engine/audio/AudioBackend.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/MixerBackend.hpp"
#include "engine/audio/SilentBackend.hpp"

namespace Engine {
namespace {

using AudioTest::ScopedEnv;

// Builds a stereo square wave of interleaved samples: 0.5 s gives 2 * 22050 = 44100 values. The
// sign flips after 100 values, which is 50 frames, so both sides of a frame are equal.
std::shared_ptr<AudioClip> Tone(const char* name, float seconds, int16_t level = 12000) {
  std::vector<int16_t> s(2 * static_cast<size_t>(seconds * 44100));
  for (size_t i = 0; i < s.size(); ++i) s[i] = (i / 100) % 2 ? level : static_cast<int16_t>(-level);
  return AudioClip::FromSamples(name, std::move(s));
}

TEST(SilentBackend, VoicesPlayForTheirClipsLength) {
  SilentBackend audio;
  auto half = Tone("half", 0.5f);
  int once = audio.Play(*half, false, 1.0f);
  int looped = audio.Play(*half, true, 0.5f);
  ASSERT_GE(once, 0);
  EXPECT_NE(once, looped);
  // The clock stands at 0.49 s, just short of the 0.5 s clip. The next 0.02 s take it to 0.51 s:
  // the first voice is over, while `late` has run for 0.02 s.
  audio.Advance(0.49f);
  EXPECT_TRUE(audio.IsPlaying(once));
  int late = audio.Play(*half, false, 1.0f);
  audio.Advance(0.02f);
  EXPECT_FALSE(audio.IsPlaying(once));
  EXPECT_TRUE(audio.IsPlaying(late));  // its own start counts, not the clock's
  audio.Advance(10.0f);
  EXPECT_TRUE(audio.IsPlaying(looped));
  EXPECT_FALSE(audio.IsPlaying(late));
  audio.Stop(looped);
  EXPECT_FALSE(audio.IsPlaying(looped));
  EXPECT_EQ(audio.playCount(), 3);
}

TEST(SilentBackend, ReportsVoicesAndIgnoresBadIds) {
  SilentBackend audio;
  auto a = Tone("a", 1.0f), b = Tone("b", 1.0f);
  int first = audio.Play(*a, false, 2.0f);
  int second = audio.Play(*b, false, 0.3f);
  audio.SetVolume(first, -1.0f);
  // -1 is also what Play returns for a clip without samples, so a caller can pass on the id of a
  // failed Play unchecked.
  for (int bad : {-1, 999}) {
    audio.Stop(bad);
    audio.SetVolume(bad, 1.0f);
    EXPECT_FALSE(audio.IsPlaying(bad));
  }
  auto voices = audio.voices();  // two effects started together are both playing
  ASSERT_EQ(voices.size(), 2u);
  EXPECT_EQ(voices[0].clip, "a");
  EXPECT_EQ(voices[0].volume, 0.0f);
  EXPECT_EQ(voices[1].id, second);
  EXPECT_FLOAT_EQ(voices[1].volume, 0.3f);
  EXPECT_EQ(audio.Play(*AudioClip::FromSamples("empty", {}), false, 1.0f), -1);
  audio.StopAll();
  EXPECT_TRUE(audio.voices().empty());
  EXPECT_FALSE(audio.IsPlaying(first));
}

class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string reason;
    mixer_ = MixerBackend::Open(&reason);
    if (!mixer_) GTEST_SKIP() << "no mixer: " << reason;
  }
  // Declared before mixer_, so the variable is set when SetUp opens the mixer and is restored
  // after the mixer has closed.
  ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
  std::unique_ptr<MixerBackend> mixer_;
};

TEST_F(MixerTest, StaleIdDoesNotTouchTheNextSoundOnItsChannel) {
  auto clip = Tone("tone", 0.5f);
  int first = mixer_->Play(*clip, true, 1.0f);
  ASSERT_GE(first, 0);
  EXPECT_TRUE(mixer_->IsPlaying(first));
  mixer_->Stop(first);
  EXPECT_FALSE(mixer_->IsPlaying(first));
  int second = mixer_->Play(*clip, true, 1.0f);  // the freed channel again
  ASSERT_GE(second, 0);
  // An id modulo kMaxChannels is its channel, so two ids on one channel differ by a multiple of
  // kMaxChannels. That difference is what lets a call with the old id be ignored.
  EXPECT_EQ(second % MixerBackend::kMaxChannels, first % MixerBackend::kMaxChannels);
  EXPECT_NE(second, first);
  mixer_->Stop(first);
  mixer_->SetVolume(first, 0.0f);
  EXPECT_FALSE(mixer_->IsPlaying(first));
  EXPECT_TRUE(mixer_->IsPlaying(second));
  mixer_->StopAll();
  EXPECT_FALSE(mixer_->IsPlaying(second));
}

TEST_F(MixerTest, ManySoundsAtOnceAllPlay) {
  auto clip = Tone("tone", 0.5f);
  std::vector<int> voices;
  // Three more than twice the initial count, so doubling the channels once would not be enough.
  // The voices loop, so none runs out before the check.
  for (int i = 0; i < 2 * MixerBackend::kInitialChannels + 3; ++i)
    voices.push_back(mixer_->Play(*clip, true, 0.1f));
  for (int v : voices) EXPECT_TRUE(mixer_->IsPlaying(v)) << v;
  EXPECT_GE(mixer_->channelCount(), static_cast<int>(voices.size()));
}

TEST_F(MixerTest, OnlyOneMixerAtATime) {
  std::string reason;
  EXPECT_FALSE(MixerBackend::Open(&reason));
  EXPECT_EQ(reason, "the mixer is already open");
  EXPECT_STREQ(mixer_->name(), "mixer");
}

TEST_F(MixerTest, ClipDestroyedWhilePlayingStopsItsVoice) {
  auto clip = Tone("tone", 0.5f);
  int voice = mixer_->Play(*clip, true, 1.0f);
  ASSERT_GE(voice, 0);
  // Drops the test's own reference: a playing voice does not keep its clip alive.
  clip.reset();
  EXPECT_FALSE(mixer_->IsPlaying(voice));
}

TEST(OpenAudioBackend, FallsBackToSilenceWithOneMessage) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
  std::vector<std::string> messages;
  auto audio = OpenAudioBackend([&](std::string_view m) { messages.emplace_back(m); });
  ASSERT_TRUE(audio);
  EXPECT_STREQ(audio->name(), "silent");
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("Audio: no sound device, running silent (", 0), 0u) << messages[0];
  EXPECT_GT(messages[0].size(), std::string("Audio: no sound device, running silent ()").size());
  EXPECT_EQ(messages[0].back(), ')');
}

TEST(OpenAudioBackend, DiskDeviceReceivesWhatPlays) {
  auto file =
      std::filesystem::temp_directory_path() / ("swatfall_disk_" + std::to_string(::getpid()) + ".raw");
  {
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv out("SDL_DISKAUDIOFILE", file.c_str());
    std::vector<std::string> messages;
    auto audio = OpenAudioBackend([&](std::string_view m) { messages.emplace_back(m); });
    ASSERT_STREQ(audio->name(), "mixer") << (messages.empty() ? "" : messages[0]);
    auto clip = Tone("tone", 0.2f, 20000);
    int voice = audio->Play(*clip, true, 1.0f);
    ASSERT_GE(voice, 0);
    // 250 ms is longer than the 0.2 s clip, so a voice that still plays afterwards must have
    // looped.
    SDL_Delay(250);  // the disk device runs at real speed
    EXPECT_TRUE(audio->IsPlaying(voice));
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<int16_t> written;
  int16_t sample;
  while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) written.push_back(sample);
  std::filesystem::remove(file);
  // 4410 values are 0.05 s of stereo sound at 44.1 kHz, a wide margin below the 0.25 s waited.
  EXPECT_GT(written.size(), 4410u);
  EXPECT_GT(AudioTest::Peak(written), 15000);
}

}  // namespace
}  // namespace Engine
