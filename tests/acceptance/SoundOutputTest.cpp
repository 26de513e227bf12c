// The game's sound set through the real SDL mixer: with SDL's disk audio driver the mixed
// samples go to a file. A run that plays the music and two effects writes real sound; a played
// level shows in its samples that a wrong squash sounds unlike a right one and that the clock
// ticks once a second through its last ten seconds.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "engine/audio/RecipeLoader.hpp"
#include "engine/audio/Synth.hpp"
#include "engine/driver/DriverTestSupport.hpp"
#include "support/TestPaths.hpp"

extern char** environ;

namespace {

using namespace DriverTestSupport;
namespace fs = std::filesystem;

/// Runs the game headless and paced to the wall clock with `script`, the mixer writing to a
/// file; returns that file's bytes (16-bit stereo at 44.1 kHz).
std::vector<char> CaptureRun(const std::string& steps, const std::vector<std::string>& extra = {}) {
  TempDir dir("sound");
  const std::string raw = (dir.path / "out.raw").string();
  const std::string script = (dir.path / "play.json").string();
  std::ofstream(script) << steps;
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string_view(*e).rfind("SDL_AUDIODRIVER=", 0) != 0) env.emplace_back(*e);
  env.push_back("SDL_AUDIODRIVER=disk");
  env.push_back("SDL_DISKAUDIOFILE=" + raw);
  std::vector<std::string> args{TestPaths::Game(),
                                "--headless",
                                "--realtime",
                                "--content",
                                TestPaths::Content(),
                                "--data-dir",
                                (dir.path / "data").string(),
                                "--script",
                                script};
  args.insert(args.end(), extra.begin(), extra.end());
  std::vector<char*> argv, envp;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, TestPaths::Game(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  EXPECT_EQ(spawned, 0);
  if (spawned != 0) return {};
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  std::ifstream in(raw, std::ios::binary);
  return std::vector<char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(SoundOutput, MusicAndEffectsReachTheMixer) {
  const std::vector<char> bytes =
      CaptureRun(R"([{"wait": 0.5}, {"call": "AudioSources", "method": "PlayButtonClickSFX"},
                                              {"wait": 0.5}, {"call": "AudioSources", "method": "PlayDestroySFX"},
                                              {"wait": 0.5}, {"quit": true}])");
  ASSERT_GT(bytes.size(), 44100u);  // at least a quarter of a second of 16-bit stereo
  int peak = 0;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    int16_t s = static_cast<int16_t>(static_cast<unsigned char>(bytes[i]) |
                                     (static_cast<unsigned char>(bytes[i + 1]) << 8));
    peak = std::max(peak, std::abs(static_cast<int>(s)));
  }
  EXPECT_GT(peak, 3000) << "the capture is (nearly) silent";
}

/// The mono mix (L+R)/2 of a 16-bit stereo capture.
std::vector<float> Mono(const std::vector<char>& bytes) {
  std::vector<float> out(bytes.size() / 4);
  for (size_t i = 0; i < out.size(); ++i) {
    auto sample = [&](size_t at) {
      return static_cast<float>(static_cast<int16_t>(static_cast<unsigned char>(bytes[at]) |
                                                     (static_cast<unsigned char>(bytes[at + 1]) << 8)));
    };
    out[i] = 0.5f * (sample(4 * i) + sample(4 * i + 2));
  }
  return out;
}

std::vector<float> Mono(const std::vector<int16_t>& stereo) {
  std::vector<float> out(stereo.size() / 2);
  for (size_t i = 0; i < out.size(); ++i)
    out[i] = 0.5f * (stereo[2 * i] + static_cast<float>(stereo[2 * i + 1]));
  return out;
}

/// A stretch of sound between silences, in frames.
struct Burst {
  size_t start = 0, end = 0;
  double seconds() const { return static_cast<double>(end - start) / 44100.0; }
};

/// The sounds of a capture in which nothing plays between them: 5 ms windows louder than a floor,
/// joined across gaps shorter than 30 ms.
std::vector<Burst> Bursts(const std::vector<float>& mono) {
  constexpr size_t kWindow = 220, kJoin = 6;
  constexpr float kFloor = 200.0f;
  std::vector<Burst> out;
  size_t quiet = kJoin + 1;
  for (size_t w = 0; (w + 1) * kWindow <= mono.size(); ++w) {
    float peak = 0.0f;
    for (size_t i = w * kWindow; i < (w + 1) * kWindow; ++i) peak = std::max(peak, std::abs(mono[i]));
    if (peak < kFloor) {
      ++quiet;
      continue;
    }
    if (quiet > kJoin || out.empty())
      out.push_back({w * kWindow, (w + 1) * kWindow});
    else
      out.back().end = (w + 1) * kWindow;
    quiet = 0;
  }
  return out;
}

/// The best normalised correlation of `reference`'s first `length` frames with the capture near
/// frame `at` (the detected start lags the true one by up to a window).
float Match(const std::vector<float>& capture, size_t at, const std::vector<float>& reference,
            size_t length) {
  length = std::min(length, reference.size());
  double refEnergy = 0.0;
  for (size_t i = 0; i < length; ++i) refEnergy += reference[i] * static_cast<double>(reference[i]);
  float best = 0.0f;
  for (long lag = -1400; lag <= 300; ++lag) {
    const long from = static_cast<long>(at) + lag;
    if (from < 0 || static_cast<size_t>(from) + length > capture.size()) continue;
    double dot = 0.0, energy = 0.0;
    for (size_t i = 0; i < length; ++i) {
      const double c = capture[static_cast<size_t>(from) + i];
      dot += c * reference[i];
      energy += c * c;
    }
    if (energy > 0.0) best = std::max(best, static_cast<float>(dot / std::sqrt(energy * refEnergy)));
  }
  return best;
}

std::vector<float> Reference(const char* clip) {
  std::string error;
  auto recipe = Engine::RecipeLoader::Load(
      fs::path(TestPaths::Content()) / "audio" / (std::string(clip) + ".json"), &error);
  EXPECT_TRUE(recipe) << error;
  return recipe ? Mono(Engine::Synth::Render(*recipe)) : std::vector<float>{};
}

int StarsTimePeriodOfLevel(int level) {
  std::ifstream in(fs::path(TestPaths::Content()) / "templates" / "LevelsManager.json");
  std::stringstream text;
  text << in.rdbuf();
  const auto catalogue = nlohmann::json::parse(text.str(), nullptr, true, true);
  return catalogue["components"][0]["levels"][level - 1]["starsTimePeriod"].get<int>();
}

TEST(SoundOutput, WrongSquashSoundsUnlikeARightOneAndTheLastTenSecondsTick) {
  // Level 6 with the music stopped, so the capture holds only the effects: a right squash, a
  // wrong one, then the clock wound on to 11.5 s left and run out.
  const int period = StarsTimePeriodOfLevel(6);
  const double elapsedNow = 12.5 - 4.0;  // play opens 4 s in; the wind comes at 12.5 s
  const double windFactor = -((4.0 * period - 11.5) - elapsedNow) / period;
  const std::string script = R"([
    {"wait": 6.5}, {"call": "AudioSource", "method": "Stop", "path": "AudioSources"}, {"wait": 1},
    {"creature": "target", "to": [-3, 3]}, {"click": [-3, 3]}, {"wait": 2.5},
    {"creature": "decoy", "to": [2, -2]}, {"click": [2, -2]}, {"wait": 2.5},
    {"call": "Timer", "method": "IncreaseTime", "arg": )" +
                             std::to_string(windFactor) + R"(}, {"wait": 13}, {"quit": true}])";
  const std::vector<char> bytes = CaptureRun(script, {"--level", "6"});
  ASSERT_GT(bytes.size(), 44100u * 4 * 10) << "the capture is shorter than the run";
  const std::vector<float> mono = Mono(bytes);
  std::vector<Burst> bursts = Bursts(mono);
  // The music plays until the script stops it: everything heard before then is one long sound.
  std::erase_if(bursts, [](const Burst& b) { return b.seconds() > 3.0; });
  ASSERT_GE(bursts.size(), 12u);

  // Each squash is the sound that best matches its recipe: the right one a splat, the wrong one
  // the buzz, the right one first, and neither looks like the other.
  const size_t length = 44100 / 8;
  const std::vector<float> buzz = Reference("wrong_squash");
  std::vector<std::vector<float>> splats;
  for (const char* splat : {"destroy_1", "destroy_2", "destroy_3"}) splats.push_back(Reference(splat));
  struct Heard {
    size_t start = 0;
    float splat = 0.0f, buzz = 0.0f;
  };
  std::vector<Heard> heard;
  for (const Burst& b : bursts) {
    Heard h{b.start, 0.0f, Match(mono, b.start, buzz, length)};
    for (const auto& s : splats) h.splat = std::max(h.splat, Match(mono, b.start, s, length));
    heard.push_back(h);
  }
  const Heard right =
      *std::max_element(heard.begin(), heard.end(), [](auto& a, auto& b) { return a.splat < b.splat; });
  const Heard wrong =
      *std::max_element(heard.begin(), heard.end(), [](auto& a, auto& b) { return a.buzz < b.buzz; });
  EXPECT_GT(right.splat, 0.8f) << "no splat was heard";
  EXPECT_GT(wrong.buzz, 0.8f) << "no buzz was heard";
  EXPECT_LT(right.start, wrong.start) << "the splat comes first, as the squashes did";
  EXPECT_LT(right.buzz, 0.4f) << "the right squash sounds like the buzz";
  EXPECT_LT(wrong.splat, 0.4f) << "the wrong squash sounds like a splat";

  // The ticks: short sounds a second apart, ten of them in one run.
  const std::vector<float> tick = Reference("countdown_tick");
  size_t run = 0, longest = 0;
  const Burst* last = nullptr;
  for (const Burst& b : bursts) {
    if (b.seconds() > 0.15 || Match(mono, b.start, tick, tick.size()) < 0.8f) continue;
    const double gap = last ? static_cast<double>(b.start - last->start) / 44100.0 : 0.0;
    run = last && gap > 0.9 && gap < 1.1 ? run + 1 : 1;
    longest = std::max(longest, run);
    last = &b;
  }
  EXPECT_EQ(longest, 10u) << "ticks one second apart";
}

}  // namespace
