// The game's sound set through the real SDL mixer: with SDL's disk audio driver the mixed
// samples go to a file, and a run that plays the music and two effects writes real sound.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "engine/driver/DriverTestSupport.hpp"

extern char** environ;

namespace {

using namespace DriverTestSupport;

TEST(SoundOutput, MusicAndEffectsReachTheMixer) {
  TempDir dir("sound");
  const std::string raw = (dir.path / "out.raw").string();
  const std::string script = (dir.path / "play.json").string();
  std::ofstream(script) << R"([{"wait": 0.5}, {"call": "AudioSources", "method": "PlayButtonClickSFX"},
                              {"wait": 0.5}, {"call": "AudioSources", "method": "PlayDestroySFX"},
                              {"wait": 0.5}, {"quit": true}])";
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::string_view(*e).rfind("SDL_AUDIODRIVER=", 0) != 0) env.emplace_back(*e);
  env.push_back("SDL_AUDIODRIVER=disk");
  env.push_back("SDL_DISKAUDIOFILE=" + raw);
  std::vector<std::string> args{SWATFALL_EXE,
                                "--headless",
                                "--realtime",
                                "--content",
                                SWATFALL_SOURCE_CONTENT,
                                "--data-dir",
                                (dir.path / "data").string(),
                                "--script",
                                script};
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
  ASSERT_EQ(posix_spawn(&pid, SWATFALL_EXE, &actions, nullptr, argv.data(), envp.data()), 0);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);

  std::ifstream in(raw, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 44100u);  // at least a quarter of a second of 16-bit stereo
  int peak = 0;
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    int16_t s = static_cast<int16_t>(static_cast<unsigned char>(bytes[i]) |
                                     (static_cast<unsigned char>(bytes[i + 1]) << 8));
    peak = std::max(peak, std::abs(static_cast<int>(s)));
  }
  EXPECT_GT(peak, 3000) << "the capture is (nearly) silent";
}

}  // namespace
