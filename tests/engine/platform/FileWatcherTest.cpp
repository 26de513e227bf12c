// The content watcher's two ways of seeing changes, notified and by comparing modification
// times, report the same files: written, moved in, removed, in folders made later, and never
// the leftovers of an editor.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/driver/DriverTestSupport.hpp"
#include "engine/platform/FileWatcher.hpp"

namespace {

namespace fs = std::filesystem;
using Engine::FileWatcher;
using Strings = std::vector<std::string>;

// The parameter is the way of watching, so each test body runs once per mode and must hold for
// both.
class FileWatcherTest : public testing::TestWithParam<FileWatcher::Mode> {
 protected:
  void Write(const std::string& name, const std::string& text) {
    // Makes missing parent folders, which is how a test creates a folder after the watcher has
    // started.
    fs::create_directories((dir.path / name).parent_path());
    std::ofstream(dir.path / name) << text;
  }
  // A later modification time than any write before, for the comparing watcher.
  static void Tick() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

  DriverTestSupport::TempDir dir{"file_watcher"};
};

TEST_P(FileWatcherTest, ReportsEachChangedFileOnceAndNothingElse) {
  Write("scenes/Main.json", "{}");
  Write("templates/ant.json", "{}");
  // Both files exist before the watcher does, so they are its starting state and not changes.
  FileWatcher watcher(dir.path, GetParam(), std::chrono::milliseconds(0));
  ASSERT_TRUE(watcher.watching());
  EXPECT_EQ(watcher.notified(), GetParam() == FileWatcher::Mode::BEST);
  EXPECT_EQ(watcher.Changes(), Strings{});

  Tick();
  // Two writes between two calls of Changes count as one changed file, and the swap and backup
  // files beside it as none.
  Write("scenes/Main.json", "{\"objects\": []}");
  Write("scenes/Main.json", "{\"objects\": [ ]}");
  Write("scenes/.Main.json.swp", "x");
  Write("scenes/Main.json~", "x");
  EXPECT_EQ(watcher.Changes(), Strings{"scenes/Main.json"});
  EXPECT_EQ(watcher.Changes(), Strings{}) << "each change is told once";

  Tick();
  // The folder templates/new is unknown to the watcher until now. A removed file is listed like a
  // written one, and the list is sorted: ant comes first although it was removed last.
  Write("templates/new/wasp.json", "{}");
  fs::remove(dir.path / "templates/ant.json");
  EXPECT_EQ(watcher.Changes(), (Strings{"templates/ant.json", "templates/new/wasp.json"}));

  Tick();
  Write("templates/new/wasp.json", "{ }");
  Write("temporary", "{}");
  fs::rename(dir.path / "temporary", dir.path / "settings.json");
  // Looks for the two names instead of comparing the whole list, because the short-lived
  // "temporary" may be reported as well.
  const Strings changed = watcher.Changes();
  EXPECT_NE(std::find(changed.begin(), changed.end(), "templates/new/wasp.json"), changed.end())
      << "a folder made after the start is watched too";
  EXPECT_NE(std::find(changed.begin(), changed.end(), "settings.json"), changed.end()) << "moved in";
}

INSTANTIATE_TEST_SUITE_P(Modes, FileWatcherTest,
                         testing::Values(FileWatcher::Mode::BEST, FileWatcher::Mode::POLL),
                         [](const auto& info) {
                           return std::string(info.param == FileWatcher::Mode::BEST ? "Notified" : "Polled");
                         });

}  // namespace
