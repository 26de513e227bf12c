// Streamed clips through the real SDL mixer: SDL's disk driver writes what the device is given to
// a file, about twenty times faster than real time.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "AudioTestSupport.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/MixerBackend.hpp"
#include "engine/audio/SynthStream.hpp"

namespace Engine {
namespace {

using AudioTest::ScopedEnv;

/// 0.3 s of music that is never silent (two square waves of unequal levels, three pitches on
/// top), so in a capture every zero frame is one the device played nothing.
SoundRecipe Tune(bool loop) {
  Timbre square;
  square.attack = 0.0f;
  square.release = 0.0f;
  SoundRecipe r;
  r.music = true;
  r.loop = loop;
  r.length = 0.3f;
  square.volume = 0.5f;
  r.layers.push_back({square, {{300.0f, 0.0f, 0.1f}, {450.0f, 0.1f, 0.1f}, {600.0f, 0.2f, 0.1f}}});
  square.volume = 0.3f;
  r.layers.push_back({square, {{170.0f, 0.0f, 0.3f}}});
  return r;
}

struct Device {
  int frequency = Synth::kSampleRate;
  int channels = Synth::kChannels;
};

/// A mixer on SDL's disk driver: what the device is given goes to a file, which a test reads back
/// once it closes the mixer.
class DiskDevice {
 public:
  explicit DiskDevice(Device device = {}) : device_(device) {
    std::string reason;
    mixer_ = MixerBackend::Open(&reason, device.frequency, device.channels);
  }
  ~DiskDevice() { std::filesystem::remove(file_); }
  DiskDevice(const DiskDevice&) = delete;
  DiskDevice& operator=(const DiskDevice&) = delete;

  MixerBackend* mixer() { return mixer_.get(); }
  /// Waits until the device has taken `seconds` more of sound (at most five seconds of real time),
  /// so a slow machine gives the same capture as a fast one.
  void Await(double seconds) {
    const auto target = Written() + static_cast<std::uintmax_t>(seconds * device_.frequency);
    for (int i = 0; i < 5000 && Written() < target; ++i) SDL_Delay(1);
  }
  /// Closes the mixer and returns everything the device took, a frame of `channels` at a time.
  std::vector<int16_t> Close() {
    mixer_.reset();
    std::ifstream in(file_, std::ios::binary);
    std::vector<int16_t> written;
    int16_t sample;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) written.push_back(sample);
    return written;
  }

 private:
  std::uintmax_t Written() const {
    std::error_code ec;
    const std::uintmax_t bytes = std::filesystem::file_size(file_, ec);
    return ec ? 0 : bytes / (sizeof(int16_t) * static_cast<std::uintmax_t>(device_.channels));
  }

  Device device_;
  std::filesystem::path file_ =
      std::filesystem::temp_directory_path() / ("swatfall_stream_" + std::to_string(::getpid()) + ".raw");
  ScopedEnv driver_{"SDL_AUDIODRIVER", "disk"};
  ScopedEnv out_{"SDL_DISKAUDIOFILE", file_.c_str()};
  ScopedEnv fast_{"SDL_DISKAUDIODELAY", "1"};  // about twenty times real time
  std::unique_ptr<MixerBackend> mixer_;
};

/// Waits (up to two seconds) until `voice` has ended.
bool WaitForEnd(MixerBackend& mixer, int voice) {
  for (int i = 0; i < 2000 && mixer.IsPlaying(voice); ++i) SDL_Delay(1);
  return !mixer.IsPlaying(voice);
}

/// The stream's whole render at the device's rate, in its channels.
std::vector<int16_t> Expected(const SoundRecipe& recipe, Device device) {
  SynthStream stream(recipe, device.frequency);
  std::vector<int16_t> stereo(2 * stream.frames());
  stream.Render(stereo.data(), stream.frames());
  if (device.channels == 2) return stereo;
  std::vector<int16_t> mono(stream.frames());
  for (size_t f = 0; f < mono.size(); ++f)
    mono[f] = static_cast<int16_t>((stereo[2 * f] + stereo[2 * f + 1]) / 2);
  return mono;
}

size_t FirstSound(const std::vector<int16_t>& s) {
  return static_cast<size_t>(std::find_if(s.begin(), s.end(), [](int16_t v) { return v != 0; }) - s.begin());
}

TEST(MixerStream, PlaysTheWholeRenderOnceAtItsVolumeAndEnds) {
  struct Case {
    Device device;
    bool loopingRecipe;  // played once all the same
  };
  for (const Case& c : {Case{{}, false}, Case{{48000, 2}, false}, Case{{44100, 1}, false}, Case{{}, true}}) {
    const Device device = c.device;
    const SoundRecipe tune = Tune(c.loopingRecipe);
    const std::string at = std::to_string(device.frequency) + " Hz, " + std::to_string(device.channels) +
                           " ch" + (c.loopingRecipe ? ", a looping recipe" : "");
    auto clip = AudioClip::FromRecipe("tune", tune, {});
    ASSERT_TRUE(clip->streamed());
    DiskDevice disk(device);
    if (!disk.mixer()) GTEST_SKIP() << "no disk audio device";
    const int voice = disk.mixer()->Play(*clip, false, 0.5f);
    ASSERT_GE(voice, 0);
    EXPECT_TRUE(disk.mixer()->IsPlaying(voice));
    const bool ended = WaitForEnd(*disk.mixer(), voice);
    disk.Await(0.1);
    const auto heard = disk.Close();
    EXPECT_TRUE(ended) << at;
    const std::vector<int16_t> expected = Expected(tune, device);
    const size_t start = FirstSound(heard);
    ASSERT_GE(heard.size(), start + expected.size() + 2048) << at;
    int worst = 0;
    for (size_t i = 0; i < expected.size(); ++i)
      worst = std::max(worst, std::abs(heard[start + i] - expected[i] / 2));  // half volume
    EXPECT_LE(worst, 1) << at;
    EXPECT_EQ(AudioTest::Peak(heard, start + expected.size()), 0) << at << ": nothing after its end";
  }
}

TEST(MixerStream, LoopsLapAfterLapUntilStopped) {
  const SoundRecipe tune = Tune(true);
  auto clip = AudioClip::FromRecipe("tune", tune, {});
  DiskDevice disk;
  if (!disk.mixer()) GTEST_SKIP() << "no disk audio device";
  const int voice = disk.mixer()->Play(*clip, true, 1.0f);
  ASSERT_GE(voice, 0);
  disk.Await(3.5 * tune.length);
  disk.mixer()->Stop(voice);
  const bool stopped = !disk.mixer()->IsPlaying(voice);
  disk.Await(0.2);
  const auto heard = disk.Close();
  EXPECT_TRUE(stopped);
  const std::vector<int16_t> lap = Synth::Render(tune);
  const size_t start = FirstSound(heard);
  ASSERT_GE(heard.size(), start + 3 * lap.size());
  for (size_t n = 0; n < 3; ++n) {
    EXPECT_TRUE(std::equal(lap.begin(), lap.end(), heard.begin() + static_cast<long>(start + n * lap.size())))
        << "lap " << n;
  }
  EXPECT_EQ(AudioTest::Peak(heard, heard.size() - 2 * 44100 / 10), 0) << "silent once stopped";
}

/// Checks that the sound in `heard` is `lap` over and over, from its first sound on; `skipSilence`
/// drops the frames in which nothing played (the stream held still) instead of counting them.
void ExpectLaps(const std::vector<int16_t>& heard, const std::vector<int16_t>& lap, bool skipSilence) {
  size_t played = 0, silent = 0, wrong = 0;
  for (size_t f = FirstSound(heard) / 2; 2 * f + 1 < heard.size(); ++f) {
    const bool quiet = heard[2 * f] == 0 && heard[2 * f + 1] == 0;
    silent += quiet;
    if (quiet && skipSilence) continue;
    const size_t at = 2 * (played++ % (lap.size() / 2));
    if (!quiet && (heard[2 * f] != lap[at] || heard[2 * f + 1] != lap[at + 1])) ++wrong;
  }
  EXPECT_GT(silent, 4410u) << "the fixture has a gap";
  EXPECT_GT(played, lap.size()) << "and sound on both sides of it";
  EXPECT_EQ(wrong, 0u);
}

TEST(MixerStream, PauseHoldsTheStreamWhereItIsAndVolumeZeroLetsItRunOn) {
  // A muted source is still playing: unmuted, it is where it would have been.
  const SoundRecipe tune = Tune(true);
  auto clip = AudioClip::FromRecipe("tune", tune, {});
  for (bool pause : {true, false}) {
    SCOPED_TRACE(pause ? "paused" : "at volume 0");
    DiskDevice disk;
    if (!disk.mixer()) GTEST_SKIP() << "no disk audio device";
    MixerBackend& mixer = *disk.mixer();
    const int voice = mixer.Play(*clip, true, 1.0f);
    disk.Await(0.5);
    pause ? mixer.SetPaused(true) : mixer.SetVolume(voice, 0.0f);
    disk.Await(0.5);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    pause ? mixer.SetPaused(false) : mixer.SetVolume(voice, 1.0f);
    disk.Await(0.5);
    mixer.Stop(voice);
    ExpectLaps(disk.Close(), Synth::Render(tune), pause);
  }
}

TEST(MixerStream, TheNextSoundOnAFreedClipsChannelIsHeardAlone) {
  const std::vector<int16_t> level(2 * 4410, 1000);
  DiskDevice disk;
  if (!disk.mixer()) GTEST_SKIP() << "no disk audio device";
  auto clip = AudioClip::FromRecipe("tune", Tune(true), {});
  const int music = disk.mixer()->Play(*clip, true, 1.0f);
  disk.Await(0.2);
  clip.reset();  // its chunk freed: the mixer stops the channel
  EXPECT_FALSE(disk.mixer()->IsPlaying(music));
  auto tone = AudioClip::FromSamples("tone", level);
  const int voice = disk.mixer()->Play(*tone, false, 1.0f);
  EXPECT_EQ(voice % MixerBackend::kMaxChannels, music % MixerBackend::kMaxChannels);
  WaitForEnd(*disk.mixer(), voice);
  disk.Await(0.1);
  const std::vector<int16_t> heard = disk.Close();
  // The capture ends with the tone, and nothing but the tone.
  size_t end = heard.size();
  while (end > 0 && heard[end - 1] == 0) --end;
  ASSERT_GE(end, level.size());
  EXPECT_TRUE(std::equal(level.begin(), level.end(), heard.begin() + static_cast<long>(end - level.size())));
}

}  // namespace
}  // namespace Engine
