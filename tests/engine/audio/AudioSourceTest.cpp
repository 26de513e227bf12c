/*
 * Tests how an AudioSource turns its clip, volume, loop and mute settings into voices on the
 * backend held by an AudioSystem. Most tests use a SilentBackend, whose voice list can be read
 * directly and whose clock moves with the Runtime's frames, so they need neither a sound device
 * nor real waiting. Each keeps a raw pointer to that backend, taken before ownership moves into
 * the system. The last two tests go through SDL_mixer instead, with the dummy driver for pausing
 * and the disk driver to examine the mixed samples.
 */
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "AudioTestSupport.hpp"
#include "TempContent.hpp"
#include "engine/audio/AudioClipAsset.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/MixerBackend.hpp"
#include "engine/audio/SilentBackend.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/platform/Log.hpp"
#include "support/TestPaths.hpp"

namespace Engine {
namespace {

// Makes a constant level of 1000, since the tests look at a tone's name and length and not at its
// sound. Two samples go to each frame: 0.5 s at 44100 Hz is 22050 frames, or 44100 samples.
std::shared_ptr<AudioClip> Tone(const char* name, float seconds) {
  std::vector<int16_t> s(2 * static_cast<size_t>(seconds * AudioClip::kSampleRate), 1000);
  return AudioClip::FromSamples(name, std::move(s));
}

/// Volumes of the playing voices by clip name, oldest first.
std::vector<std::pair<std::string, float>> Heard(const SilentBackend& audio) {
  std::vector<std::pair<std::string, float>> out;
  for (const auto& v : audio.voices()) out.emplace_back(v.clip, v.volume);
  return out;
}
using Voices = std::vector<std::pair<std::string, float>>;

// Gives each test a Runtime with a silent audio system, a scene and one object, "Speaker",
// carrying the source under test. The raw pointers are borrowed from what rt_ holds, so they are
// not to be deleted here.
class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() {
    auto backend = std::make_unique<SilentBackend>();
    // Has to come before the move below, which leaves `backend` null.
    audio_ = backend.get();
    system_ = &rt_.AddSystem(std::make_unique<AudioSystem>(std::move(backend)));
    rt_.NewScene("Test");
    go_ = &rt_.CreateObject("Speaker");
    source_ = &go_->AddComponent<AudioSource>();
  }
  // Turns seconds into whole frames at 60 a second. Adding 0.5 rounds to the nearest frame instead
  // of cutting off: 0.4 s gives 24 frames and 0.25 s gives 15.
  void Seconds(float s) { rt_.Run(static_cast<int>(s * 60.0f + 0.5f)); }

  Runtime rt_{TestPaths::Data("/content")};
  SilentBackend* audio_;
  AudioSystem* system_;
  GameObject* go_;
  AudioSource* source_;
  std::shared_ptr<AudioClip> half_ = Tone("half", 0.5f), shot_ = Tone("shot", 0.25f);
};

TEST_F(AudioSourceTest, PlayRunsTheClipOnceOrLooped) {
  EXPECT_EQ(AudioSystem::Of(rt_), system_);
  source_->clip = half_;
  // False comes first, so the loop ends with a looping voice still playing, which the Play after
  // it has to replace.
  for (bool loop : {false, true}) {
    source_->loop = loop;
    source_->Play();
    ASSERT_TRUE(source_->isPlaying()) << loop;
    Seconds(0.4f);
    EXPECT_TRUE(source_->isPlaying()) << loop;
    Seconds(0.2f);  // past the clip's end: the frames move the silent clock
    EXPECT_EQ(source_->isPlaying(), loop) << loop;
  }
  source_->loop = false;
  source_->Play();  // replaces the looping voice rather than adding one
  EXPECT_EQ(audio_->voices().size(), 1u);
  EXPECT_FALSE(audio_->voices()[0].loop);
  source_->Stop();
  EXPECT_FALSE(source_->isPlaying());
  EXPECT_TRUE(audio_->voices().empty());
}

TEST_F(AudioSourceTest, OneShotsOverlapAndStopWithTheSource) {
  source_->clip = half_;
  source_->loop = true;
  source_->volume = 0.8f;
  source_->Play();
  source_->PlayOneShot(shot_);
  source_->PlayOneShot(shot_, 0.5f);  // same frame: both are heard
  // A one-shot plays at the source's volume times its own scale: 0.8 for the plain one, 0.8 * 0.5
  // = 0.4 for the other.
  EXPECT_EQ(Heard(*audio_), (Voices{{"half", 0.8f}, {"shot", 0.8f}, {"shot", 0.4f}}));
  EXPECT_TRUE(source_->isPlaying());
  Seconds(0.3f);  // one-shots end on their own, the main voice goes on
  EXPECT_EQ(Heard(*audio_), (Voices{{"half", 0.8f}}));
  source_->PlayOneShot(shot_);
  // The main voice and a one-shot are both playing here, and a single Stop must end the two of
  // them.
  source_->Stop();
  EXPECT_TRUE(audio_->voices().empty());
}

TEST_F(AudioSourceTest, MutedSourcePlaysSilentlyAndUnmutingRestores) {
  source_->clip = half_;
  source_->loop = true;
  source_->volume = 0.5f;
  source_->Play();
  source_->PlayOneShot(shot_, 0.5f);
  source_->SetMute(true);
  source_->PlayOneShot(shot_);  // started while muted
  EXPECT_TRUE(source_->mute());
  // Muting keeps all three voices in the list at volume zero rather than stopping them, which is
  // what lets unmuting bring them back.
  EXPECT_EQ(Heard(*audio_), (Voices{{"half", 0.0f}, {"shot", 0.0f}, {"shot", 0.0f}}));
  source_->SetMute(false);
  // Each one-shot keeps its own scale through the mute: 0.5 * 0.5 = 0.25 for the first, and 0.5 *
  // 1 for the one started while muted.
  EXPECT_EQ(Heard(*audio_), (Voices{{"half", 0.5f}, {"shot", 0.25f}, {"shot", 0.5f}}));
  source_->volume = 1.0f;  // a volume change reaches the playing voices within the frame
  // `volume` is a plain field, so a change to it is picked up when a frame runs, whereas SetMute
  // above took effect with no frame in between.
  rt_.Frame(1.0 / 60);
  EXPECT_EQ(Heard(*audio_), (Voices{{"half", 1.0f}, {"shot", 0.5f}, {"shot", 1.0f}}));
}

TEST_F(AudioSourceTest, CrossFadeHandsTheMainVoiceOverAndKeepsMute) {
  std::shared_ptr<AudioClip> other = Tone("other", 0.5f);
  source_->clip = half_;
  source_->loop = true;
  source_->volume = 0.8f;
  source_->Play();
  source_->clip = other;
  // The new clip has to be assigned before this call. The voice already playing keeps its own clip
  // and fades out, while the new one starts from zero.
  source_->CrossFade(1.0f);
  EXPECT_EQ(Heard(*audio_), (Voices{{"half", 0.8f}, {"other", 0.0f}}));
  Seconds(0.5f);  // half way: each at about half the volume
  Voices mid = Heard(*audio_);
  ASSERT_EQ(mid.size(), 2u);
  // Half of 0.8 is 0.4 for both voices. A one-second fade moves the volume by about 0.013 a frame,
  // so the tolerance allows for roughly two frames.
  EXPECT_NEAR(mid[0].second, 0.4f, 0.03f);
  EXPECT_NEAR(mid[1].second, 0.4f, 0.03f);
  source_->SetMute(true);  // the music setting silences both voices of a fade
  EXPECT_EQ(Heard(*audio_), (Voices{{"half", 0.0f}, {"other", 0.0f}}));
  source_->SetMute(false);
  // In all 1.1 s have passed, beyond the one-second fade. The new clip lasts only 0.5 s, so it is
  // still heard because `loop` is set.
  Seconds(0.6f);  // the old voice has stopped, the new one is at full volume
  EXPECT_EQ(Heard(*audio_), (Voices{{"other", 0.8f}}));
  EXPECT_TRUE(source_->isPlaying());

  source_->clip = half_;
  source_->CrossFade(1.0f);
  source_->Stop();  // also ends a voice that is still fading out
  EXPECT_TRUE(audio_->voices().empty());
  source_->CrossFade(0.0f);  // no fade: plays at once
  EXPECT_EQ(Heard(*audio_), (Voices{{"half", 0.8f}}));
}

TEST_F(AudioSourceTest, DisablingOrDestroyingStopsItsVoices) {
  enum class How { DisableComponent, DeactivateObject, Destroy };
  for (How how : {How::DisableComponent, How::DeactivateObject, How::Destroy}) {
    // Each pass makes its own object and removes it by the end, so voices from one case cannot be
    // counted in the next.
    GameObject& go = rt_.CreateObject("Other");
    auto* other = &go.AddComponent<AudioSource>();
    other->clip = half_;
    other->loop = true;
    other->Play();
    other->PlayOneShot(shot_);
    source_->clip = half_;
    source_->loop = true;
    source_->Play();  // a neighbour that must keep playing
    if (how == How::DisableComponent) other->SetEnabled(false);
    if (how == How::DeactivateObject) go.SetActive(false);
    if (how == How::Destroy) rt_.Destroy(&go);
    // The count is taken after one frame, so none of the three ways has to silence the voices
    // within the call itself.
    rt_.Frame(1.0 / 60);
    EXPECT_EQ(audio_->voices().size(), 1u) << static_cast<int>(how);
    EXPECT_TRUE(source_->isPlaying());
    // In the Destroy case the object has already been given up for removal, so `go` must not be
    // used again there.
    if (how != How::Destroy) rt_.DestroyImmediate(&go);
  }
}

TEST_F(AudioSourceTest, PausedSystemHoldsTheSilentClock) {
  source_->clip = shot_;
  source_->Play();
  system_->Pause(true);
  EXPECT_TRUE(system_->paused());
  // Four times the length of the 0.25 s clip, so the voice can still be playing only if the pause
  // held its clock. After resuming, 0.3 s is enough to finish it.
  Seconds(1.0f);
  EXPECT_TRUE(source_->isPlaying());
  system_->Pause(false);
  Seconds(0.3f);
  EXPECT_FALSE(source_->isPlaying());
}

TEST_F(AudioSourceTest, MissingClipIsReportedOnceByObject) {
  LogCapture log;
  source_->Play();
  source_->Play();
  source_->PlayOneShot(nullptr);
  EXPECT_FALSE(source_->isPlaying());
  EXPECT_EQ(log.Count(LogLevel::Warning, "AudioSource on \"Speaker\": Play with no clip"), 1);
  // Counts every entry, not just the expected text: the second Play and the null one-shot must add
  // nothing to the first warning.
  EXPECT_EQ(log.entries().size(), 1u);
}

// No AudioSystem is added to this Runtime, so AudioSystem::Of gives null and the source has
// nothing to play through. Each call, playOnAwake and destruction must then pass without a log
// entry, even the one-shot with a null clip.
TEST(AudioSourceWithoutSystem, EverythingIsAQuietNoOp) {
  Runtime rt{TestPaths::Data("/content")};
  rt.NewScene("Test");
  GameObject& go = rt.CreateObject("Speaker");
  auto* source = &go.AddComponent<AudioSource>();
  LogCapture log;
  source->clip = Tone("half", 0.5f);
  source->playOnAwake = true;
  source->Play();
  source->PlayOneShot(source->clip, 2.0f);
  source->PlayOneShot(nullptr);
  source->SetMute(true);
  rt.Frame(1.0 / 60);
  EXPECT_FALSE(source->isPlaying());
  source->Stop();
  rt.Destroy(&go);
  rt.Frame(1.0 / 60);
  EXPECT_EQ(AudioSystem::Of(rt), nullptr);
  EXPECT_TRUE(log.entries().empty());
}

// Authored sources: the clip by name, mute through its setter, playOnAwake, copies that play on
// their own.
TEST(AudioSourceContent, SceneSourcePlaysOnAwakeAndCopiesPlayTheirOwn) {
  AudioTest::TempContent content;
  content.Write("audio/hum.json", R"({"kind": "effect", "frequency": 220, "duration": 0.5})");
  content.Write("scenes/Music.json", R"({"objects": [{"name": "Music", "components": [
      {"type": "AudioSource", "clip": {"clip": "hum"}, "loop": true, "volume": 0.5, "mute": true,
       "playOnAwake": true, "pitch": 1.2}]}]})");
  content.Write("scenes/Broken.json", R"({"objects": [{"name": "Music", "components": [
      {"type": "AudioSource", "clip": {"clip": "nope"}}]}]})");
  Runtime rt{content.root()};
  auto backend = std::make_unique<SilentBackend>();
  SilentBackend* audio = backend.get();
  rt.AddSystem(std::make_unique<AudioSystem>(std::move(backend)));
  ASSERT_TRUE(rt.LoadSceneNow("Music"));
  GameObject* music = rt.Find("Music");
  ASSERT_TRUE(music);
  auto* source = music->GetComponent<AudioSource>();
  EXPECT_TRUE(source->mute());
  // Loading the scene has started the voice with no frame run yet. It counts as playing although
  // its volume is zero, because muting does not stop a voice.
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(Heard(*audio), (Voices{{"hum", 0.0f}}));

  GameObject* copy = rt.Instantiate(*music);
  copy->GetComponent<AudioSource>()->SetMute(false);
  rt.Destroy(music);
  rt.Frame(1.0 / 60);
  // One voice is left, at the authored volume of 0.5. The copy therefore started its own voice,
  // and neither its unmuting nor the original's destruction was mixed up between the two.
  EXPECT_EQ(Heard(*audio), (Voices{{"hum", 0.5f}}));

  LogCapture log;
  // One clip name that cannot be found makes the whole scene load fail, not just the component
  // that uses it.
  EXPECT_FALSE(rt.LoadSceneNow("Broken"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "clip \"nope\" not found")) << log.entries().size();
}

TEST(MixerPause, HoldsVoicesIncludingOnesStartedWhilePaused) {
  AudioTest::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  std::string reason;
  auto mixer = MixerBackend::Open(&reason);
  if (!mixer) GTEST_SKIP() << "no mixer: " << reason;
  auto clip = Tone("tone", 0.5f);
  int before = mixer->Play(*clip, true, 1.0f);
  mixer->SetPaused(true);
  int during = mixer->Play(*clip, false, 1.0f);
  for (int voice : {before, during}) {
    // Mix_Paused wants a mixer channel, which is the voice number modulo kMaxChannels; different
    // voice numbers can therefore stand for the same channel. A paused voice must still count as
    // playing.
    EXPECT_EQ(Mix_Paused(voice % MixerBackend::kMaxChannels), 1) << voice;
    EXPECT_TRUE(mixer->IsPlaying(voice)) << voice;
  }
  mixer->SetPaused(false);
  for (int voice : {before, during}) EXPECT_EQ(Mix_Paused(voice % MixerBackend::kMaxChannels), 0) << voice;
}

// The whole path on a real mixer: the disk driver writes what is mixed to a file.
TEST(AudioSourceOnDisk, OneShotIsHeardUnlessMuted) {
  for (bool muted : {false, true}) {
    // The process id keeps test programs running at the same time apart. Both passes use the same
    // path, so the file is removed before the next one starts.
    auto file = std::filesystem::temp_directory_path() /
                ("swatfall_source_disk_" + std::to_string(::getpid()) + ".raw");
    {
      // Both variables must be set before the AudioSystem opens the device. The inner block ends
      // before the file is read, and since locals are destroyed in reverse order, the Runtime goes
      // before these two guards.
      AudioTest::ScopedEnv driver("SDL_AUDIODRIVER", "disk");
      AudioTest::ScopedEnv out("SDL_DISKAUDIOFILE", file.c_str());
      Runtime rt{TestPaths::Data("/content")};
      auto& system = rt.AddSystem(std::make_unique<AudioSystem>());
      // No backend was passed in, so the system picked one itself. On any backend but the real
      // mixer, the file would not hold the mixed sound this test reads.
      ASSERT_STREQ(system.backend().name(), "mixer");
      rt.NewScene("Test");
      auto* source = &rt.CreateObject("Speaker").AddComponent<AudioSource>();
      std::string error;
      auto tick = AssetTraits<AudioClip>::Load(rt.assets(), "tick", &error);
      ASSERT_TRUE(tick) << error;
      // Set before the one-shot starts, so the new voice has to take the mute into account from
      // its first sample.
      source->SetMute(muted);
      source->PlayOneShot(tick);
      for (int i = 0; i < 15; ++i) {  // the disk device runs at real speed
        rt.Frame(1.0 / 60);
        SDL_Delay(16);
      }
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<int16_t> written;
    int16_t sample;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) written.push_back(sample);
    std::filesystem::remove(file);
    // 4410 samples are 0.05 s of 44.1 kHz stereo, well below the roughly 0.24 s spent in the frame
    // loop. The muted pass needs this as well, so that a peak of zero means silence was written
    // and not that nothing was.
    EXPECT_GT(written.size(), 4410u) << muted;
    if (muted)
      EXPECT_EQ(AudioTest::Peak(written), 0);
    else
      EXPECT_GT(AudioTest::Peak(written), 5000);
  }
}

}  // namespace
}  // namespace Engine
