// The balance report on the real game: a slice of two levels and two seeds writes a report a
// designer can read, a chart and the raw runs, and misuse is refused with the reason.
#include <gtest/gtest.h>

#include "acceptance/GameProcess.hpp"
#include "engine/driver/DriverTestSupport.hpp"
#include "support/TestPaths.hpp"

namespace {

using namespace DriverTestSupport;

// Each run gets the content folder and a data folder inside `io`, followed by the test's own
// arguments, so a new `io` means no stored progress. `--headless` is not added here; the one case
// that wants it passes it.
RunResult RunGame(const TempDir& io, std::vector<std::string> args) {
  std::vector<std::string> all{"--content", TestPaths::Content(), "--data-dir", (io.path / "data").string()};
  all.insert(all.end(), args.begin(), args.end());
  return GameProcess::Run(io.path, all);
}

// Searching resumes one character after each match, so overlapping matches would count too: "aa"
// is found twice in "aaa".
size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(Balance, ASliceOfTwoLevelsAndTwoSeedsWritesTheReportTheChartAndTheRuns) {
  TempDir io("balance");
  const fs::path out = io.path / "report";
  RunResult r =
      RunGame(io, {"--balance", "--levels", "1-2", "--seeds", "2", "--jobs", "2", "--out", out.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, (out / "balance.md").string() + "\n" + (out / "balance.svg").string() + "\n" +
                       (out / "balance.json").string() + "\n");
  EXPECT_NE(r.err.find("balance: 18 of 18 runs (100 %)"), std::string::npos) << r.err;

  const std::string md = GameProcess::Slurp(out / "balance.md");
  // The newline after the level number keeps "## Level 1" from matching a heading such as "##
  // Level 10".
  for (const char* heading : {"## Goals", "## Summary", "## Level 1\n", "## Level 2\n"})
    EXPECT_NE(md.find(heading), std::string::npos) << heading;
  EXPECT_EQ(md.find("## Level 3"), std::string::npos);
  // Four players on each of two levels give 8 rows; with two seeds each, they account for 16 of
  // the 18 runs.
  EXPECT_EQ(Count(md, " of 2 | "), 8u) << "a row per player on each level:\n" << md;
  EXPECT_EQ(Count(md, "seed 1 replays the same run"), 2u) << md;
  EXPECT_EQ(md.find("Runs without a result"), std::string::npos) << md;

  const std::string svg = GameProcess::Slurp(out / "balance.svg");
  // `rfind` with position 0 can match only at the very start, so this is a starts-with test.
  EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);
  EXPECT_EQ(Count(svg, "<polyline"), 8u) << "a line per player in both panels";

  const json runs = json::parse(GameProcess::Slurp(out / "balance.json"));
  ASSERT_EQ(runs["runs"].size(), 18u);
  for (const json& run : runs["runs"]) {
    EXPECT_FALSE(run.contains("failure")) << run.dump();
    EXPECT_TRUE(run["result"] == "won" || run["result"] == "time" || run["result"] == "lives") << run.dump();
    EXPECT_FALSE(run["spawned"].empty()) << run.dump();
  }
}

// Each case must exit with 2 and have its text somewhere in stderr. The `--levels` text stops
// before the upper bound, so adding levels to the catalogue does not break it.
TEST(Balance, MisuseIsRefusedWithTheReason) {
  struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--balance", "--levels", "0-2"}, "--levels 0-2: the catalogue has levels 1 to"},
      {{"--balance", "--seeds", "0"}, "--seeds 0: expected a whole number from 1 to 1000"},
      {{"--balance", "--jobs", "999"}, "--jobs 999: expected a whole number from 1 to 256"},
      {{"--balance", "--level", "3"}, "--balance runs the bot itself: leave out --level"},
      {{"--headless", "--seeds", "3", "--frames", "1"}, "--seeds only applies with --balance"},
  };
  for (const auto& c : cases) {
    TempDir io("balance_usage");
    RunResult r = RunGame(io, c.args);
    EXPECT_EQ(r.status, 2) << c.error;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
  }
}

}  // namespace
