/*
 * Exercises AudioClip on its own, built from a recipe, a WAV file, an Ogg file or raw samples, and
 * then measures the game's own sound folder. Recipe and WAV clips have their samples without an
 * audio device, but an Ogg clip loaded early gets them only once a mixer is open, and chunk()
 * gives null while none is. Tests that need a mixer select SDL's dummy driver before calling
 * MixerBackend::Open, and skip if it cannot open.
 */
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <set>

#include "AudioTestSupport.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/MixerBackend.hpp"
#include "support/TestPaths.hpp"

namespace Engine {
namespace {

namespace fs = std::filesystem;
using AudioTest::Peak;

const fs::path kContent = fs::path(TestPaths::Content()) / "audio";
// Made by encoding the rendered finger_print recipe: 0.045 s, stereo, 44.1 kHz Vorbis.
// Found from the test data folder: __FILE__ is relative when ccache rewrites paths.
const fs::path kOgg = fs::path(TestPaths::Data()).parent_path() / "engine" / "audio" / "data" / "tap.ogg";

// A scratch folder that lives as long as the object. Its name varies only by process id, so two
// instances alive at once in one process would share the folder, and the first one destroyed would
// delete it for both.
class TempDir {
 public:
  TempDir() : path_(fs::temp_directory_path() / ("swatfall_audio_" + std::to_string(::getpid()))) {
    fs::create_directories(path_);
  }
  ~TempDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }
  // The stream is a temporary, closed at the end of its statement, so the bytes are written out
  // before a caller gets the path.
  fs::path Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path_ / name, std::ios::binary) << bytes;
    return path_ / name;
  }

 private:
  fs::path path_;
};

// Puts the lowest byte first, as RIFF files store numbers: Le(0x8001, 2) gives the bytes 01 80.
// Anything above the requested byte count is dropped.
std::string Le(uint32_t v, int bytes) {
  std::string s;
  for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}

/// A mono 16-bit WAV at `rate` holding a square wave of full scale.
std::string MonoWav(uint32_t rate, uint32_t frames) {
  std::string data;
  // Fifty frames at 0x7FFF, then fifty at 0x8001, which is -32767 as a signed 16-bit sample. One
  // period is 100 frames, so a rate of 22050 gives a 220.5 Hz tone.
  for (uint32_t i = 0; i < frames; ++i) data += Le((i / 50) % 2 ? 0x8001u : 0x7FFFu, 2);
  // The RIFF size leaves out its own 8-byte header, so 36 covers "WAVE" (4), the fmt chunk (24)
  // and the data chunk's header (8). The fmt values are PCM, one channel, the rate, bytes per
  // second, bytes per frame and bits per sample.
  return "RIFF" + Le(36 + static_cast<uint32_t>(data.size()), 4) + "WAVEfmt " + Le(16, 4) + Le(1, 2) +
         Le(1, 2) + Le(rate, 4) + Le(rate * 2, 4) + Le(2, 2) + Le(16, 2) + "data" +
         Le(static_cast<uint32_t>(data.size()), 4) + data;
}

// A file that cannot be opened gives an empty string rather than an error, so the caller has to
// check for that.
std::string ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AudioClip, RecipeClipHasNameLengthAndSamples) {
  std::string error;
  auto clip = AudioClip::Load(kContent / "click.json", &error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->name(), "click");
  EXPECT_FALSE(clip->loopable());
  // A frame is one left and right pair, so the sample vector holds twice as many entries as
  // frames().
  EXPECT_EQ(clip->samples().size(), clip->frames() * 2);
  EXPECT_FLOAT_EQ(clip->length(), static_cast<float>(clip->frames()) / 44100.0f);
  EXPECT_EQ(clip->chunk(), nullptr);  // no mixer open
}

TEST(AudioClip, WavIsConvertedToStereo44k) {
  TempDir dir;
  std::string error;
  // 11025 frames at 22050 Hz last 0.5 s, and the conversion must keep that length. The upper-case
  // extension also shows that the kind of file is recognised regardless of case.
  auto clip = AudioClip::Load(dir.Write("beep.WAV", MonoWav(22050, 11025)), &error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->name(), "beep");
  EXPECT_NEAR(clip->length(), 0.5f, 0.001f);
  const auto& s = clip->samples();
  // Guards the fixed indexes below; half a second of 44.1 kHz stereo is about 44100 samples.
  ASSERT_GT(s.size(), 2000u);
  EXPECT_EQ(s[1000], s[1001]);  // mono copied to both sides
  EXPECT_GT(Peak(s), 30000);
}

TEST(AudioClip, OggHasItsLengthBeforeTheMixerAndSamplesAfter) {
  std::string error;
  auto early = AudioClip::Load(kOgg, &error);
  ASSERT_TRUE(early) << error;
  EXPECT_NEAR(early->length(), 0.045f, 0.002f);
  EXPECT_TRUE(early->samples().empty());

  AudioTest::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  std::string reason;
  auto mixer = MixerBackend::Open(&reason);
  if (!mixer) GTEST_SKIP() << "no mixer: " << reason;
  // The clip was loaded before the device opened, so this checks that it can catch up without
  // being loaded again.
  ASSERT_NE(early->chunk(), nullptr);
  EXPECT_GT(Peak(early->samples()), 5000);
  auto late = AudioClip::Load(kOgg, &error);  // decoded at once while the mixer is open
  ASSERT_TRUE(late) << error;
  EXPECT_EQ(late->samples(), early->samples());
  EXPECT_GE(mixer->Play(*late, false, 1.0f), 0);
}

TEST(AudioClip, BadFilesNameThePath) {
  TempDir dir;
  std::string ogg = ReadBytes(kOgg);
  // With an empty string, ogg.size() - 10 would wrap around and cut.ogg would be written empty,
  // testing a different error from the one intended.
  ASSERT_FALSE(ogg.empty());
  struct Case {
    fs::path path;
    std::string message;
  };
  const Case cases[] = {
      {dir.Write("a.mp3", "ID3"), "unsupported kind of sound file (expected .json, .wav or .ogg)"},
      {dir.path() / "missing.wav", "cannot open the file"},
      {dir.Write("empty.ogg", ""), "the file is empty"},
      {dir.Write("text.wav", "hello there"), "not a readable WAV file ("},
      {dir.Write("text.ogg", "hello there, this is not Ogg data"), "not an Ogg file"},
      {dir.Write("cut.ogg", ogg.substr(0, ogg.size() - 10)), "the Ogg file is cut short"},
      {dir.Write("bad.json", R"({"kind": "effect", "frequency": 440})"), "(root): needs a \"duration\""},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(AudioClip::Load(c.path, &error));
    // rfind from position 0 can match only at the very start, so the message must begin with the
    // path and the text. Whatever follows, such as the reason after the open bracket, is left
    // free.
    EXPECT_EQ(error.rfind(c.path.generic_string() + ": " + c.message, 0), 0u) << error;
  }
}

TEST(AudioClip, ChunkFollowsTheOpenDevice) {
  auto clip = AudioClip::FromSamples("tone", std::vector<int16_t>(2 * 4410, 1000));
  EXPECT_EQ(clip->chunk(), nullptr);
  AudioTest::ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  std::string reason;
  auto mixer = MixerBackend::Open(&reason);
  if (!mixer) GTEST_SKIP() << "no mixer: " << reason;
  Mix_Chunk* chunk = clip->chunk();
  ASSERT_NE(chunk, nullptr);
  // alen counts bytes: 4410 frames of two 16-bit samples make 17640.
  EXPECT_EQ(chunk->alen, 4410u * 4u);
  EXPECT_EQ(clip->chunk(), chunk);  // made once
  mixer.reset();
  // The clip outlives the mixer, so it must go back to null instead of handing out the chunk it
  // made for the closed device.
  EXPECT_EQ(clip->chunk(), nullptr);
  EXPECT_EQ(AudioClip::FromSamples("empty", {})->length(), 0.0f);
}

// --- the game's own sound set ---------------------------------------------------------------

TEST(GameSounds, EveryClipTheGamePlaysIsThere) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(kContent)) names.insert(entry.path().filename().string());
  for (const char* needed :
       {"music.json", "click.json", "destroy_1.json", "destroy_2.json", "destroy_3.json", "star_fall.json",
        "increase.json", "locked.json", "booster.json", "level_completed.json", "finger_print.json",
        "explode.json", "level_failed.json", "music_play.json", "wrong_squash.json", "countdown_tick.json",
        "time_pause.json", "extra_life.json"}) {
    EXPECT_TRUE(names.count(needed)) << needed;
  }
}

TEST(GameSounds, EveryRecipeLoadsAndIsLoudWithoutClipping) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(kContent)) {
    // Other kinds of file are skipped before the count, so count is the number of recipes tried.
    if (entry.path().extension() != ".json") continue;
    ++count;
    std::string error;
    auto clip = AudioClip::Load(entry.path(), &error);
    ASSERT_TRUE(clip) << error;
    // Music streams: its whole render is what the stream plays, lap after lap.
    int peak = Peak(clip->streamed() ? Synth::Render(*clip->streamRecipe()) : clip->samples());
    // Peaks from 8192 to 32766 pass: 32767 / 4 is 8191 in whole numbers, and a peak of 32767 is
    // taken as clipping.
    EXPECT_GT(peak, 32767 / 4) << clip->name() << " is too quiet";
    EXPECT_LT(peak, 32767) << clip->name() << " clips";
    // The name alone picks the rules, so a recipe whose name starts with "music" has to loop,
    // stream and last 75 to 120 s, while any other must last 0.03 to 2.5 s.
    if (clip->name().starts_with("music")) {
      // A tune loops seamlessly and is long enough that a five-minute stay hears it a few times.
      EXPECT_TRUE(clip->loopable()) << clip->name();
      EXPECT_TRUE(clip->streamed()) << clip->name();
      EXPECT_GE(clip->length(), 75.0f) << clip->name();
      EXPECT_LE(clip->length(), 120.0f) << clip->name();
    } else {
      EXPECT_GE(clip->length(), 0.03f) << clip->name();
      EXPECT_LE(clip->length(), 2.5f) << clip->name();
    }
  }
  // Without this, a folder holding no recipes would pass with nothing checked.
  EXPECT_GT(count, 0);
}

}  // namespace
}  // namespace Engine
