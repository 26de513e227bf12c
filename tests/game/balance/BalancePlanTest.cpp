// The balance plan: level ranges as a designer types them, the runs planned, and the bot's
// result line read back.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/balance/BalancePlan.hpp"

namespace {

using namespace Swatfall::Game;

// Level numbers start at 1, so a first level of 0 can mark the inputs that must be refused. Those
// rows give only a part of the message, which is searched for in the full text; 30 is the size of
// the catalogue passed in.
TEST(BalancePlan, ReadsLevelRangesInsideTheCatalogue) {
  struct {
    const char* text;
    int first, last;  // 0 when refused
    const char* error;
  } cases[] = {
      {"3-7", 3, 7, ""},
      {"12", 12, 12, ""},
      {"1-30", 1, 30, ""},
      {"0-4", 0, 0, "--levels 0-4: the catalogue has levels 1 to 30"},
      {"5-31", 0, 0, "--levels 5-31: the catalogue has levels 1 to 30"},
      {"9-2", 0, 0, "A must not be above B"},
      {"a-b", 0, 0, "--levels a-b: expected A-B or A"},
      {"3-", 0, 0, "expected A-B or A"},
      {"", 0, 0, "expected A-B or A"},
  };
  for (const auto& c : cases) {
    std::string error;
    auto range = ParseLevelRange(c.text, 30, &error);
    if (c.first == 0) {
      EXPECT_FALSE(range) << c.text;
      EXPECT_NE(error.find(c.error), std::string::npos) << c.text << ": " << error;
      continue;
    }
    ASSERT_TRUE(range) << c.text << ": " << error;
    EXPECT_EQ(range->first, c.first) << c.text;
    EXPECT_EQ(range->last, c.last) << c.text;
  }
}

TEST(BalancePlan, PlansEveryPlayerAndSeedOnEveryLevelAndOneReplayPerLevel) {
  const auto runs = PlanRuns({4, 6}, 3);
  // Three levels by four players by three seeds make 36 runs, plus three replays: 39. As the loop
  // finds each combination exactly once and the replays are counted below, there is no room for an
  // extra run.
  ASSERT_EQ(runs.size(), 3u * 4u * 3u + 3u);
  for (int level = 4; level <= 6; ++level)
    for (int player = 0; player < 4; ++player)
      for (uint32_t seed = 1; seed <= 3; ++seed)
        EXPECT_EQ(std::count_if(runs.begin(), runs.end(),
                                [&](const BalanceRun& r) {
                                  return r.level == level && r.player == player && r.seed == seed &&
                                         !r.replay;
                                }),
                  1);
  // Replays repeat player 0 with seed 1, so each has an ordinary run to be compared with.
  const auto replays = std::count_if(
      runs.begin(), runs.end(), [](const BalanceRun& r) { return r.replay && r.player == 0 && r.seed == 1; });
  EXPECT_EQ(replays, 3);
}

TEST(BalancePlan, ARunIsTheBotCommandLineOfItsPlayer) {
  // The run is level 7, player 2, seed 4, no replay. The lists are compared in order, so moving an
  // option fails the test even where its meaning stays the same; the reaction and mistake values
  // are the ones that belong to player 2.
  const auto args = BotArguments({7, 2, 4, false}, "/c", "/d");
  const std::vector<std::string> expected = {
      "--headless", "--content", "/c", "--data-dir", "/d",         "--log-level", "error",      "--seed",
      "4",          "--level",   "7",  "--bot",      "--reaction", "1",           "--mistakes", "0.1"};
  EXPECT_EQ(args, expected);
}

TEST(BalancePlan, ReadsTheResultLineAndNamesWhatIsWrongWithOne) {
  // The same level as in the result line below, which ends in a newline like a printed line.
  const BalanceRun run{2, 1, 1, false};
  BalanceOutcome o = ReadOutcome(run, R"({"event":"bot","level":2,"result":"time","seconds":80.5,"score":40,)"
                                      R"("stars":0,"lives":2,"taps":9,"spawned":["Ant","Bee"]})"
                                      "\n");
  EXPECT_TRUE(o.failure.empty()) << o.failure;
  EXPECT_EQ(o.result, "time");
  EXPECT_DOUBLE_EQ(o.seconds, 80.5);
  EXPECT_EQ(o.lives, 2);
  EXPECT_EQ(o.taps, 9);
  EXPECT_EQ(o.spawned, (std::vector<std::string>{"Ant", "Bee"}));

  struct {
    const char* out;
    const char* error;
  } bad[] = {
      {"", "no result line from the bot"},
      {"{\"event\":\"log\"}", "no result line from the bot"},
      {"not json", "no result line from the bot: not json"},
      {R"({"event":"bot","result":"won","seconds":"soon"})", "unexpected result line"},
  };
  // Unusable output must leave the result empty and say why in `failure`. In the last row the
  // result "won" is readable but the seconds are not a number, and still no half-read outcome may
  // come back.
  for (const auto& c : bad) {
    BalanceOutcome b = ReadOutcome(run, c.out);
    EXPECT_TRUE(b.result.empty()) << c.out;
    EXPECT_NE(b.failure.find(c.error), std::string::npos) << c.out << ": " << b.failure;
  }
}

}  // namespace
