// The key screens look as the committed record in docs/ shows them: fresh headless screenshots
// (scripts/screenshots.sh --key, the same shots that refresh docs/) compared with the committed
// pictures, within the noise a renderer may add, so a change of look shows up as a changed
// picture in review and never slips in silently.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "acceptance/GameProcess.hpp"
#include "engine/driver/DriverTestSupport.hpp"
#include "support/TestPaths.hpp"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(TestPaths::Content()).parent_path();
// A channel that moves by more than this marks its pixel as changed; a look that changes more
// than this share of the pixels fails. Both far above the edge noise of one renderer against
// another, far below a moved, resized or recoloured part.
constexpr int kChannelNoise = 40;
constexpr double kChangedShare = 0.004;

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

Surface Load(const fs::path& file) {
  Surface raw(IMG_Load(file.c_str()));
  return Surface(raw ? SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_ARGB8888, 0) : nullptr);
}

/// The share of pixels that differ beyond the noise; -1 when the sizes differ.
double ChangedShare(const SDL_Surface& a, const SDL_Surface& b) {
  if (a.w != b.w || a.h != b.h) return -1.0;
  long changed = 0;
  for (int y = 0; y < a.h; ++y) {
    const auto* pa = static_cast<const Uint8*>(a.pixels) + y * a.pitch;
    const auto* pb = static_cast<const Uint8*>(b.pixels) + y * b.pitch;
    for (int x = 0; x < a.w * 4; x += 4)
      for (int c = 0; c < 4; ++c)
        if (std::abs(pa[x + c] - pb[x + c]) > kChannelNoise) {
          ++changed;
          break;
        }
  }
  return static_cast<double>(changed) / (static_cast<double>(a.w) * a.h);
}

/// Runs the screenshot script's key form into `dir`; its output, and whether it succeeded.
bool TakeKeyShots(const fs::path& dir, std::string* output) {
  const std::string log = (dir / "screenshots.log").string();
  std::vector<std::string> args{"bash", (kRoot / "scripts" / "screenshots.sh").string(),
                                fs::path(TestPaths::Game()).parent_path().string(), "--key",
                                (dir / "shots").string()};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t io;
  posix_spawn_file_actions_init(&io);
  posix_spawn_file_actions_addopen(&io, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&io, 1, 2);
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, "bash", &io, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&io);
  int status = 0;
  if (rc == 0) waitpid(pid, &status, 0);
  *output = GameProcess::Slurp(log);
  return rc == 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(Screenshots, TheKeyScreensLookAsTheCommittedRecord) {
  DriverTestSupport::TempDir dir("screenshots");
  std::string output;
  ASSERT_TRUE(TakeKeyShots(dir.path, &output)) << output;
  std::vector<fs::path> fresh;
  for (const auto& e : fs::directory_iterator(dir.path / "shots")) fresh.push_back(e.path());
  ASSERT_GE(fresh.size(), 8u) << output;
  const std::string refresh =
      "\nIf the new look is meant, refresh the record with `bash scripts/screenshots.sh`, open the "
      "pictures that changed, and commit docs/.";
  for (const fs::path& shot : fresh) {
    const fs::path committed = kRoot / "docs" / shot.filename();
    SCOPED_TRACE(committed.string());
    const Surface now = Load(shot), before = Load(committed);
    ASSERT_TRUE(now) << "the fresh screenshot " << shot << " cannot be read";
    ASSERT_TRUE(before) << "docs/" << shot.filename().string() << " is missing or unreadable." << refresh;
    const double share = ChangedShare(*now, *before);
    EXPECT_GE(share, 0.0) << "docs/" << shot.filename().string() << " is " << before->w << " x " << before->h
                          << " px, a fresh screenshot " << now->w << " x " << now->h << "." << refresh;
    EXPECT_LE(share, kChangedShare) << "docs/" << shot.filename().string()
                                    << " differs from a fresh screenshot in " << share * 100
                                    << "% of its pixels (at most " << kChangedShare * 100 << "% allowed)."
                                    << refresh;
  }
}

}  // namespace
