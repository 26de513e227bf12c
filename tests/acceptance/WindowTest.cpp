// The real executable in a real window: under a virtual X server it opens its window, renders
// the gallery scene (every widget and effect, tests/data/gallery) for two seconds, writes a
// screenshot of what the window showed and exits cleanly; and it measures its frames.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TestPaths.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

/// `name` found on PATH, or empty.
fs::path FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    if (dir.empty()) continue;
    const fs::path candidate = fs::path(dir) / name;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

struct Outcome {
  bool finished = false;
  int status = -1;  // exit status when it exited normally
};

/// Runs `argv` in a process group of its own with `env`, killing the group after `limit`.
Outcome RunWithin(const std::vector<std::string>& args, const std::vector<std::string>& env,
                  std::chrono::seconds limit) {
  std::vector<char*> argv, envp;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attr, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], nullptr, &attr, argv.data(), envp.data());
  posix_spawnattr_destroy(&attr);
  Outcome out;
  if (rc != 0) return out;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(-pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return out;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  out.finished = true;
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return out;
}

/// The current environment without the ctest's dummy video driver, so SDL finds the X server.
std::vector<std::string> WindowEnvironment() {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0) env.emplace_back(*e);
  return env;
}

TEST(Window, RendersTwoSecondsUnderXvfbAndWritesTheScreenshot) {
  const fs::path xvfbRun = FindOnPath("xvfb-run");
  if (xvfbRun.empty()) GTEST_SKIP() << "xvfb-run is not installed";

  const fs::path dir = fs::path(testing::TempDir()) / ("swatfall_window_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  const fs::path shot = dir / "window.png";

  const Outcome run =
      RunWithin({xvfbRun.string(), "-a", "-s", "-screen 0 1280x1024x24", TestPaths::Game(), "--content",
                 std::string(TestPaths::Data()) + "/gallery", "--scene", "Gallery", "--data-dir",
                 (dir / "data").string(), "--frames", "120", "--screenshot", shot.string()},
                WindowEnvironment(), std::chrono::seconds(90));
  ASSERT_TRUE(run.finished) << "the windowed run did not end within 90 s";
  ASSERT_EQ(run.status, 0);
  ASSERT_TRUE(fs::exists(shot)) << shot;

  SDL_Surface* loaded = IMG_Load(shot.c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* image = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(image, nullptr);
  EXPECT_GT(image->w, 0);
  EXPECT_GT(image->h, 0);
  // A drawn frame, not one flat colour (a window never drawn into, or only cleared).
  std::set<std::uint32_t> colours;
  for (int y = 0; y < image->h && colours.size() < 64; y += 3) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(image->pixels) +
                                                             static_cast<size_t>(y) * image->pitch);
    for (int x = 0; x < image->w; x += 3) colours.insert(row[x]);
  }
  SDL_FreeSurface(image);
  EXPECT_GE(colours.size(), 16u) << "the screenshot is (nearly) one colour";
  fs::remove_all(dir);
}

}  // namespace

namespace {

std::vector<std::string> Lines(const fs::path& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

/// Checks a frame log line: seven figures in milliseconds, then the scene; flush and present are
/// parts of the whole frame.
void ExpectFrameLine(const std::string& line, const std::string& scene) {
  std::istringstream in(line);
  double total = -1, draw = -1, flush = -1, present = -1, gameCpu = -1, displayCpu = -1, allCpu = -1;
  std::string got;
  in >> total >> draw >> flush >> present >> gameCpu >> displayCpu >> allCpu >> got;
  ASSERT_FALSE(in.fail()) << line;
  EXPECT_EQ(got, scene) << line;
  for (double part : {draw, flush, present, gameCpu, displayCpu, allCpu}) EXPECT_GE(part, 0.0) << line;
  EXPECT_LE(draw + flush + present, total + 0.01) << line;
}

}  // namespace

// The frame log splits each frame into the game's work and the display's, and the draw log it
// writes beside replays in the floor program through the same renderer.
TEST(Window, LogsWhereEachFrameWentAndItsDrawsReplayWithoutTheGame) {
  const fs::path xvfbRun = FindOnPath("xvfb-run");
  if (xvfbRun.empty()) GTEST_SKIP() << "xvfb-run is not installed";
  const fs::path dir = fs::path(testing::TempDir()) / ("swatfall_frames_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  std::vector<std::string> env = WindowEnvironment();
  env.push_back("SWATFALL_FRAME_LOG=" + (dir / "frames").string());
  env.push_back("SWATFALL_DRAW_LOG=" + (dir / "draws").string());
  env.push_back("SWATFALL_DRAW_LOG_EVERY=4");
  env.push_back("SDL_RENDER_VSYNC=0");
  const Outcome run = RunWithin({xvfbRun.string(), "-a", "-s", "-screen 0 1280x1024x24", TestPaths::Game(),
                                 "--content", std::string(TestPaths::Data()) + "/gallery", "--scene",
                                 "Gallery", "--data-dir", (dir / "data").string(), "--frames", "40"},
                                env, std::chrono::seconds(90));
  ASSERT_TRUE(run.finished && run.status == 0) << "the windowed run failed or did not end within 90 s";

  // Each frame is logged when the next begins: the last one is not.
  const std::vector<std::string> frames = Lines(dir / "frames");
  ASSERT_EQ(frames.size(), 39u);
  for (const std::string& line : frames) ExpectFrameLine(line, "Gallery");
  const std::vector<std::string> draws = Lines(dir / "draws");
  EXPECT_EQ(std::count(draws.begin(), draws.end(), "E"), 10) << "one frame in four";
  EXPECT_GT(std::count_if(draws.begin(), draws.end(), [](const std::string& l) { return l[0] == 'C'; }), 10);

  const fs::path floor = TestPaths::FrameFloor();
  if (::access(floor.c_str(), X_OK) != 0) GTEST_SKIP() << "no floor program at " << floor;
  const Outcome replay = RunWithin({xvfbRun.string(), "-a", "-s", "-screen 0 1280x1024x24", floor.string(),
                                    (dir / "draws").string(), "25", (dir / "floor").string()},
                                   WindowEnvironment(), std::chrono::seconds(60));
  ASSERT_TRUE(replay.finished && replay.status == 0) << "the floor failed on the draw log or did not end";
  const std::vector<std::string> floorFrames = Lines(dir / "floor");
  ASSERT_EQ(floorFrames.size(), 25u);
  for (const std::string& line : floorFrames) ExpectFrameLine(line, "Floor");
  fs::remove_all(dir);
}
