// The balance report's figures and goals, from hand-made runs: what each player's row counts,
// how creature orders and replays are compared, and that each goal notices its own figure.
#include <gtest/gtest.h>

#include <functional>

#include "game/balance/BalanceGoals.hpp"
#include "game/balance/BalanceReport.hpp"

namespace {

using namespace Swatfall::Game;

// Feeds hand-made BalanceOutcome values to BuildBalanceReport, so no game is played, and checks
// the resulting figures, the Markdown text and the verdicts of CheckBalanceGoals. The first tests
// use a few runs whose figures can be worked out by hand. The goal tests start from GoalsFixture,
// where nothing is missed, and spoil one thing at a time. These constants serve both as the player
// number of a run and as the index into a level's players, so their order must match the report's.
enum { EXPERT, GOOD, CASUAL, SLOW };

// Fields not set here keep their defaults. All runs that leave out the spawns share one list,
// which is why the first report shows a single creature order.
BalanceOutcome Outcome(int level, int player, uint32_t seed, const char* result, double seconds, int stars,
                       std::vector<std::string> spawned = {"Ant", "Bee"}) {
  BalanceOutcome o;
  o.run = {level, player, seed, false};
  o.result = result;
  o.seconds = seconds;
  o.stars = stars;
  o.spawned = std::move(spawned);
  return o;
}

TEST(BalanceReport, APlayersRowCountsWinsStarsAndHowRunsWereLost) {
  const std::vector<BalanceLevel> catalogue = {{1, 20, 3, 10, 2, true}};
  std::vector<BalanceOutcome> runs = {
      Outcome(1, EXPERT, 1, "won", 10, 3),    Outcome(1, EXPERT, 2, "won", 30, 2),
      Outcome(1, CASUAL, 1, "time", 80, 0),   Outcome(1, CASUAL, 2, "lives", 12, 0),
      Outcome(1, SLOW, 1, "timeout", 140, 0),
  };
  // A run that broke down: no result, no spawns, only a failure text. It must still count among
  // the player's runs.
  BalanceOutcome failed = Outcome(1, SLOW, 2, "", 0, 0, {});
  failed.failure = "exit status 2: bad content";
  runs.push_back(failed);
  runs[0].peakAlive = 12;
  runs[0].meanAlive = 6.5;
  runs[1].peakAlive = 20;
  runs[1].meanAlive = 9.5;
  // Only one of casual's two runs gets crowd figures. The other keeps its default mean of zero,
  // hence the 12.5 in the Markdown row: (25.0 + 0) / 2.
  runs[2].peakAlive = 31;
  runs[2].meanAlive = 25.0;
  const BalanceReport report = BuildBalanceReport(catalogue, {1, 1}, runs, 2);
  ASSERT_EQ(report.levels.size(), 1u);
  const LevelFigures& f = report.levels[0];
  const PlayerStats &expert = f.players[EXPERT], &casual = f.players[CASUAL], &slow = f.players[SLOW];
  EXPECT_EQ(expert.wins, 2);
  EXPECT_DOUBLE_EQ(expert.MeanStars(), 2.5);
  EXPECT_DOUBLE_EQ(*expert.MeanWinSeconds(), 20.0);
  // The wins took 10 s and 30 s, a mean of 20 s, which is exactly the 20 s window of this level.
  EXPECT_DOUBLE_EQ(ShareOfThreeStarWindow(f, EXPERT), 1.0);
  EXPECT_DOUBLE_EQ(*expert.WinSpread(), 20.0) << "the slowest win minus the fastest";
  EXPECT_EQ(expert.peakAlive, 20) << "the most of any run";
  EXPECT_DOUBLE_EQ(expert.MeanAlive(), 8.0) << "the mean of the runs' means";
  EXPECT_EQ(casual.wins, 0);
  EXPECT_EQ(casual.lostOnTime, 1);
  EXPECT_EQ(casual.lostOnLives, 1);
  EXPECT_DOUBLE_EQ(casual.MeanStars(), 0.0);
  // Without a win these are empty rather than zero, and the Markdown prints a dash for them.
  EXPECT_FALSE(casual.MeanWinSeconds());
  EXPECT_FALSE(casual.WinSpread());
  EXPECT_EQ(casual.peakAlive, 31) << "a lost run's crowd counts too";
  // The share stays a number even without a win: 80 s against a window of 20 s gives 4.0.
  EXPECT_DOUBLE_EQ(ShareOfThreeStarWindow(f, CASUAL), 4.0) << "never won: the whole level";
  EXPECT_EQ(slow.runs, 2);
  // Both the run that ended in "timeout" and the one that broke down are unfinished, but only the
  // latter is listed in the failures below.
  EXPECT_EQ(slow.unfinished, 2);
  // A player without runs still has an entry, so indexing by player holds for a partial set of
  // runs.
  EXPECT_EQ(f.players[GOOD].runs, 0);
  ASSERT_EQ(report.failures.size(), 1u);
  EXPECT_EQ(report.failures[0], "level 1, slow, seed 2: exit status 2: bad content");

  // The cells are matched to the character, rounding included. Expert's mean of 20.0 s appears as
  // 100 % of the 20 s window and 25 % of the 80 s level.
  const std::string md = BalanceMarkdown(report);
  EXPECT_NE(md.find("| expert | 2 of 2 | 2.5 | 20.0 s | 100 % | 50 % | 25 % | 0 | 0 | 20.0 s | 20 · 8.0 |"),
            std::string::npos)
      << md;
  EXPECT_NE(md.find("| casual | 0 of 2 | 0.0 | - | - | - | - | 1 | 1 | - | 31 · 12.5 |"), std::string::npos)
      << md;
  // Crowd and variety: level, orders, casual's crowd, the largest crowd, each player's spread.
  EXPECT_NE(md.find("| 1 | 1 | 31 · 12.5 | 31 | 20.0 s | - | - | - |"), std::string::npos) << md;
  EXPECT_NE(md.find("- level 1, slow, seed 2: exit status 2: bad content"), std::string::npos);
}

// The lists of a level are cut to the shortest before they are compared. On level 1 that leaves
// Ant, Bee for both seeds, so one order; on level 2 the first spawn already differs, so two.
TEST(BalanceReport, CreatureOrdersAreComparedOverTheSpawnsEveryRunSaw) {
  const std::vector<BalanceLevel> catalogue = {{1, 20, 3, 10, 2, true}, {2, 20, 3, 10, 2, true}};
  std::vector<BalanceOutcome> runs = {
      // Level 1: seed 2 only lasted longer; level 2: seed 2 met the bee first.
      Outcome(1, EXPERT, 1, "won", 10, 3, {"Ant", "Bee"}),
      Outcome(1, EXPERT, 2, "won", 11, 3, {"Ant", "Bee", "Fly"}),
      Outcome(2, EXPERT, 1, "won", 10, 3, {"Ant", "Bee"}),
      Outcome(2, EXPERT, 2, "won", 10, 3, {"Bee", "Ant"}),
      // Other players' orders do not count: their own mistakes draw from the generator.
      Outcome(1, CASUAL, 1, "won", 10, 3, {"Fly"})};
  // Copies of expert's seed 1 runs on levels 1 and 2. They are taken by value because the
  // push_back calls below may move the vector's elements.
  BalanceOutcome same = runs[0], other = runs[2];
  same.run.replay = other.run.replay = true;
  // Result, time, stars and spawns still agree, so a differing tap count alone must make the
  // replay count as different.
  other.taps = 1;
  runs.push_back(same);
  runs.push_back(other);
  const BalanceReport report = BuildBalanceReport(catalogue, {1, 2}, runs, 2);
  EXPECT_EQ(report.levels[0].creatureOrders, 1);
  EXPECT_EQ(report.levels[1].creatureOrders, 2);
  EXPECT_EQ(report.levels[0].replaysSame, true);
  EXPECT_EQ(report.levels[1].replaysSame, false);
  EXPECT_EQ(report.levels[0].players[EXPERT].runs, 2) << "a replay is not counted twice";
}

/// Thirty levels on which every goal is met, two seeds each.
struct GoalsFixture {
  std::vector<BalanceLevel> catalogue;
  std::vector<BalanceOutcome> runs;

  // Casual's time grows by 1 s a level, a twentieth of the 20 s window, so its share climbs
  // steadily: 1.05 on level 11, 1.10 on level 12. The case that sets level 12 to 17 s drops it to
  // 0.85 and breaks that climb.
  GoalsFixture() {
    for (int level = 1; level <= 30; ++level) {
      catalogue.push_back({level, 20, 3, 10, 2, true});
      for (uint32_t seed = 1; seed <= 2; ++seed) {
        // The order depends on the seed alone, which gives every level two creature orders.
        std::vector<std::string> order =
            seed == 1 ? std::vector<std::string>{"Ant", "Bee"} : std::vector<std::string>{"Bee", "Ant"};
        runs.push_back(Outcome(level, EXPERT, seed, "won", 10, 3, order));
        runs.push_back(Outcome(level, GOOD, seed, "won", 30, 2, order));
        // Casual needs a little more of the window on every level.
        runs.push_back(Outcome(level, CASUAL, seed, "won", 10 + level, level <= 10 ? 3 : 2, order));
        // Slow's losses from level 16 on are the only ones in the fixture, and all are on time.
        // The goals about slow losing late and about the kind of losses both rest on them.
        runs.push_back(level <= 15 ? Outcome(level, SLOW, seed, "won", 70, 1, order)
                                   : Outcome(level, SLOW, seed, "time", 80, 0, order));
      }
      // Each level adds four players times two seeds, 8 runs, so this is the level's first: expert
      // with seed 1. The 8 must follow any change to the runs added above.
      BalanceOutcome replay = runs[runs.size() - 8];
      replay.run.replay = true;
      runs.push_back(replay);
    }
  }
  /// Changes the runs of `player` on levels first..last (seed 0: both seeds).
  void Each(int player, int first, int last, uint32_t seed,
            const std::function<void(BalanceOutcome&)>& change) {
    // Replays are left alone, so changing expert's seed 1 runs would also make them differ from
    // their replays and miss a second goal. The expert cases below therefore change seed 2 only.
    for (BalanceOutcome& o : runs)
      if (!o.run.replay && o.run.player == player && o.run.level >= first && o.run.level <= last &&
          (seed == 0 || o.run.seed == seed))
        change(o);
  }
  // Returns the missed goals in the order CheckBalanceGoals gives them. A goal that could not be
  // measured fails the test here, since thirty levels are meant to reach them all.
  std::vector<std::string> Missed() const {
    std::vector<std::string> missed;
    for (const BalanceGoal& g : CheckBalanceGoals(BuildBalanceReport(catalogue, {1, 30}, runs, 2))) {
      EXPECT_NE(g.state, BalanceGoal::State::NOT_MEASURED) << g.goal;
      if (g.state == BalanceGoal::State::MISSED) missed.push_back(g.goal);
    }
    return missed;
  }
};

// Keeps the run's time and spawns, so only the figures built on results and stars move. The lambda
// stores the bare pointer, which is fine for the string literals passed in.
auto Lose(const char* how) {
  return [how](BalanceOutcome& o) {
    o.result = how;
    o.stars = 0;
  };
}

TEST(BalanceGoals, EachGoalIsMissedWhenItsOwnFigureFails) {
  // The untouched fixture must miss nothing, or the cases below would prove nothing about their
  // own change.
  EXPECT_TRUE(GoalsFixture().Missed().empty());
  // The changes land just past each limit: 5 losses in 40 leave 87.5 % against 90 %, 9 in 20 leave
  // 55 % against 60 %, and 5 in 20 leave 75 % against 80 %. For the lives, catalogue[8] is level
  // 9, which falls from 3 to 1.
  struct Case {
    const char* label;
    std::function<void(GoalsFixture&)> change;
    // The beginnings of the goal texts, in report order. An empty list means the change must not
    // miss any goal.
    std::vector<std::string> missed;
  } cases[] = {
      {"an expert loss",
       [](GoalsFixture& f) { f.Each(EXPERT, 7, 7, 2, Lose("lives")); },
       {"expert wins every run of every level"}},
      {"expert two stars on four levels",
       [](GoalsFixture& f) { f.Each(EXPERT, 1, 4, 2, [](auto& o) { o.stars = 2; }); },
       {"expert earns three stars in every run on"}},
      {"good loses 5 of 40 early runs",
       [](GoalsFixture& f) { f.Each(GOOD, 1, 5, 2, Lose("lives")); },
       {"good wins at least 90 % of its runs on le"}},
      {"good loses 9 of 20 late runs",
       [](GoalsFixture& f) { f.Each(GOOD, 21, 29, 2, Lose("time")); },
       {"good wins at least 60 % of its runs on le"}},
      {"casual loses 5 of 20 early runs",
       [](GoalsFixture& f) { f.Each(CASUAL, 1, 5, 2, Lose("lives")); },
       {"casual wins at least 80 % of its runs on "}},
      {"casual two stars early",
       [](GoalsFixture& f) { f.Each(CASUAL, 1, 10, 0, [](auto& o) { o.stars = 2; }); },
       {"casual mostly wins levels 1 to 10 with th"}},
      {"casual three stars late",
       [](GoalsFixture& f) { f.Each(CASUAL, 21, 30, 0, [](auto& o) { o.stars = 3; }); },
       {"casual mostly wins levels 21 to 45 with o"}},
      {"slow loses level 3 once",
       [](GoalsFixture& f) { f.Each(SLOW, 3, 3, 1, Lose("time")); },
       {"slow wins every run of levels 1 to 5"}},
      {"slow wins everything",
       [](GoalsFixture& f) {
         // With these runs won, neither casual nor slow loses anywhere, so the goal on their
         // losses has nothing to count and is missed too.
         f.Each(SLOW, 16, 30, 0, [](auto& o) {
           o.result = "won";
           o.stars = 1;
         });
       },
       {"slow loses somewhere past level 15", "at least a third of the losses of casual"}},
      {"late losses on lives",
       [](GoalsFixture& f) { f.Each(SLOW, 16, 30, 0, Lose("lives")); },
       {"at least a third of the losses of casual"}},
      {"casual needs a fifth less time on level 12",
       [](GoalsFixture& f) { f.Each(CASUAL, 12, 12, 0, [](auto& o) { o.seconds = 17; }); },
       {"the share of the three-star window casua"}},
      {"lives drop by two",
       [](GoalsFixture& f) { f.catalogue[8].lives = 1; },
       {"the lives never step down by more than o"}},
      {"one order on level 3",
       [](GoalsFixture& f) { f.Each(EXPERT, 3, 3, 2, [](auto& o) {
                               // Gives seed 2 the order of seed 1. The other players keep both
                               // orders on this level, but only expert's count.
                               o.spawned = {"Ant", "Bee"};
                             }); },
       {"different seeds give at least 2 creature"}},
      {"one order on the teaching levels only",
       [](GoalsFixture& f) { f.Each(EXPERT, 1, 2, 2, [](auto& o) {
                               // The same change as above on levels 1 and 2, where it is allowed
                               // because the goal starts at level 3.
                               o.spawned = {"Ant", "Bee"};
                             }); },
       {}},
      {"a crowd of 31 for casual",
       [](GoalsFixture& f) { f.Each(CASUAL, 17, 17, 1, [](auto& o) { o.peakAlive = 31; }); },
       {"casual never faces more than 30 creature"}},
      {"a crowd of 31 for another player",
       [](GoalsFixture& f) { f.Each(SLOW, 17, 17, 1, [](auto& o) { o.peakAlive = 31; }); },
       {}},
      {"a replay that differs",
       [](GoalsFixture& f) {
         // Loops over the runs directly because Each skips replays. A time of 10.1 s instead of 10
         // s is enough to count as different.
         for (auto& o : f.runs)
           if (o.run.replay && o.run.level == 5) o.seconds += 0.1;
       },
       {"one seed replays the very same run"}},
  };
  for (const Case& c : cases) {
    // A fresh fixture for each case, so that changes do not add up.
    GoalsFixture f;
    c.change(f);
    const std::vector<std::string> missed = f.Missed();
    // The sizes must agree before the loop below indexes both lists. A mismatch ends the whole
    // test, leaving the later cases unrun.
    ASSERT_EQ(missed.size(), c.missed.size()) << c.label << ": " << (missed.empty() ? "none" : missed[0]);
    // Searching backwards from position 0 can only match at the start, so this tests for a prefix
    // and the expected texts may be cut short.
    for (size_t i = 0; i < missed.size(); ++i) EXPECT_EQ(missed[i].rfind(c.missed[i], 0), 0u) << c.label;
  }
}

TEST(BalanceGoals, GoalsOfLevelsOutsideTheReportAreNotMeasured) {
  GoalsFixture f;
  // The fixture still holds thirty levels of runs, but the range limits the report to levels 1 and
  // 2.
  const BalanceReport report = BuildBalanceReport(f.catalogue, {1, 2}, f.runs, 2);
  int notMeasured = 0;
  for (const BalanceGoal& g : CheckBalanceGoals(report))
    if (g.state == BalanceGoal::State::NOT_MEASURED) {
      ++notMeasured;
      // The goal must say why it has no figure, rather than pass or fail on levels that were left
      // out.
      EXPECT_EQ(g.measured, "levels not in this report");
    }
  // Two goals from level 21 on (good, casual stars), two past level 15 (slow and casual) and the
  // creature orders from level 3 on.
  EXPECT_EQ(notMeasured, 5);
}

}  // namespace
