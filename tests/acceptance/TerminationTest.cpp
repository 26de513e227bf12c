// SIGTERM and SIGINT end a headless run cleanly, whatever it is doing: a level played on the
// wall clock, a long frame count, a balance run with its games. The process ends as the signal
// would have ended it, promptly, with the store saved and nothing left behind.
#include <gtest/gtest.h>

#include <csignal>

#include "acceptance/GameProcess.hpp"
#include "engine/driver/DriverTestSupport.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "support/TestPaths.hpp"

namespace {

using DriverTestSupport::TempDir;
namespace fs = std::filesystem;

struct TerminationCase {
  const char* name;
  std::vector<std::string> args;  // after --data-dir DATA (or --out OUT for the balance)
  int signal;
  const char* startedWhen;  // a line on stderr that shows the run is under way
};

void PrintTo(const TerminationCase& c, std::ostream* os) { *os << c.name; }

class Termination : public testing::TestWithParam<TerminationCase> {};

TEST_P(Termination, EndsTheRunAsTheSignalAndKeepsTheStore) {
  const TerminationCase& c = GetParam();
  TempDir dir("termination");
  const fs::path data = dir.path / "data", scratch = dir.path / "tmp", out = dir.path / "report";
  fs::create_directories(scratch);
  std::vector<std::string> args{"--content", TestPaths::Content(), "--data-dir", data.string()};
  args.insert(args.end(), c.args.begin(), c.args.end());
  if (args.back() == "--out") args.push_back(out.string());
  GameProcess::Background game(dir.path, args, {"TMPDIR=" + scratch.string(), "SDL_AUDIODRIVER=dummy"});
  ASSERT_GT(game.pid, 0) << game.failure;
  ASSERT_TRUE(game.WaitForErr(c.startedWhen, 30.0)) << game.err();
  ::usleep(1000000);  // well into it
  ASSERT_EQ(::kill(game.pid, c.signal), 0);

  const int status = game.WaitForEnd(10.0);
  ASSERT_NE(status, -1) << "still running 10 s after the signal";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "wait status " << status << "\n"
                                                                   << game.err();
  EXPECT_NE(game.err().find("swatfall: stopped by SIG"), std::string::npos) << game.err();
  // No result of a run cut short: no bot line, no report of half the games.
  EXPECT_EQ(game.out().find("\"event\":\"bot\""), std::string::npos) << game.out();
  EXPECT_FALSE(fs::exists(out / "balance.md"));
  // The games' folders went with them, so every game had ended before the tool did.
  EXPECT_TRUE(fs::is_empty(scratch)) << fs::directory_iterator(scratch)->path();
  if (!fs::exists(data)) return;  // the balance tool itself keeps no store
  for (const auto& e : fs::directory_iterator(data))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
  Engine::PrefsStore store;
  ASSERT_TRUE(store.Open(data));
  EXPECT_FALSE(store.entries().empty()) << "the boosters' counts were stored when play began";
}

INSTANTIATE_TEST_SUITE_P(
    HeadlessRuns, Termination,
    testing::Values(TerminationCase{"LevelOnTheWallClock",
                                    {"--headless", "--realtime", "--level", "30", "--bot"},
                                    SIGTERM,
                                    "Loading data of the levels"},
                    TerminationCase{"LongFrameCount",
                                    {"--headless", "--frames", "5000000", "--level", "30"},
                                    SIGINT,
                                    "Loading data of the levels"},
                    TerminationCase{"BalanceRun",
                                    {"--balance", "--levels", "1-30", "--jobs", "2", "--out"},
                                    SIGTERM,
                                    "runs on 2 jobs"}),
    [](const testing::TestParamInfo<TerminationCase>& info) { return std::string(info.param.name); });

}  // namespace
