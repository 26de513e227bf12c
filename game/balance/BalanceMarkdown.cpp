/*
 * Turns a finished BalanceReport into one Markdown string. BalanceMarkdown passes a shared string
 * stream through the section writers in reading order, and each section ends with a blank line so
 * that the next heading or table starts a new block. The statistics come from PlayerStats and
 * LevelFigures; what is worked out here is mainly window lengths, shares of them and totals over
 * the players. Column heads follow BalancePlayers() while the cells follow a level's `players`
 * vector, so the two must agree in length and order.
 */
#include <algorithm>
#include <cstdio>
#include <sstream>

#include "game/balance/BalanceGoals.hpp"
#include "game/balance/BalanceReport.hpp"

namespace Swatfall::Game {

namespace {

// Length of the one-star window in star periods: with a period of 20 s, one star is given up to 80
// s. BalanceReport.cpp holds the same number for a player without a win, and the introduction
// spells it out as 4P, so the three must change together.
constexpr int kStarPeriods = 4;
// Has to follow the player table if its order changes. CrowdAndVariety reads the entry with at(),
// which throws when a level has fewer than three players.
constexpr size_t kCasual = 2;  // index into BalancePlayers()

// There is no default case, so a compiler that checks enum switches can point out a newly added
// state. The empty string covers a value outside the enum.
const char* StateName(BalanceGoal::State state) {
  switch (state) {
    case BalanceGoal::State::MET:
      return "met";
    case BalanceGoal::State::MISSED:
      return "**missed**";
    case BalanceGoal::State::NOT_MEASURED:
      return "not measured";
  }
  return "";
}

void Introduction(std::ostream& md, const BalanceReport& report) {
  // An empty report prints "0 to 0", because front() and back() must not be called on an empty
  // vector. BuildBalanceReport appends levels in ascending order, so the two ends are the measured
  // range.
  const int first = report.levels.empty() ? 0 : report.levels.front().level.level;
  const int last = report.levels.empty() ? 0 : report.levels.back().level.level;
  // Adds up the runs tallied per player. Replays are not among them; the text gives their number
  // as the number of levels, since PlanRuns adds one per level. Two levels, four players and five
  // seeds read as 40 runs and 2 replays.
  size_t runs = 0;
  for (const LevelFigures& f : report.levels)
    for (const PlayerStats& s : f.players) runs += static_cast<size_t>(s.runs);
  md << "# Balance report\n\n"
     << "Levels " << first << " to " << last << ", " << report.seeds << " seed"
     << (report.seeds == 1 ? "" : "s") << " per player (seeds 1 to " << report.seeds << "), " << runs
     << " runs and " << report.levels.size() << " replays on " << report.jobs << " jobs in "
     << BalanceFixed(report.wallSeconds, 0) << " s.\n\n"
     << "Made by `swatfall --balance --levels " << first << "-" << last << " --seeds " << report.seeds
     << "`. Each run is the bot playing one level from a fresh install; replay any of them with\n"
     << "`swatfall --headless --level L --bot --reaction R --mistakes M --seed S`.\n\n"
     << "![Win rate and mean stars per level, one line per player](balance.svg)\n\n"
     << "| Player | Reaction | Mistakes |\n|---|---|---|\n";
  for (const BalancePlayer& p : BalancePlayers())
    md << "| " << p.name << " | " << BalanceFixed(p.reaction, 1) << " s | " << BalancePercent(p.mistakes)
       << " |\n";
  md << "\nReaction is the time from one tap to the next look for a creature; a mistake is a tap on the\n"
     << "creature nearest the middle, whatever its kind. Times are game seconds from the opening of play.\n"
     << "A level with star period P gives three stars (3★) up to P seconds, two up to 2P and one up to 4P,\n"
     << "when the time runs out. Mean stars count a lost run as none; the time to win is the mean over the\n"
     << "won runs, also shown as a share of each star window.\n\n";
}

// Goal and measured texts go into the table as they are, so they must not contain a vertical bar
// or a line break, which would break the row.
void Goals(std::ostream& md, const BalanceReport& report) {
  md << "## Goals\n\n| Goal | Measured | |\n|---|---|---|\n";
  for (const BalanceGoal& g : CheckBalanceGoals(report))
    md << "| " << g.goal << " | " << g.measured << " | " << StateName(g.state) << " |\n";
  md << "\n";
}

void Summary(std::ostream& md, const BalanceReport& report) {
  md << "## Summary\n\nWin rate and mean stars per level; orders: different creature orders among the "
        "seeds.\n\n"
     << "| Level | Lives | 3★ window | Orders |";
  for (const BalancePlayer& p : BalancePlayers()) md << " " << p.name << " |";
  // The four separators written out belong to Level, Lives, 3★ window and Orders, and the loop
  // adds one per player. A new fixed column needs its separator here as well, or the header and
  // this row no longer match.
  md << "\n|---|---|---|---|";
  for (size_t i = 0; i < BalancePlayers().size(); ++i) md << "---|";
  md << "\n";
  for (const LevelFigures& f : report.levels) {
    md << "| " << f.level.level << " | " << f.level.lives << " | " << f.level.starsTimePeriod << " s | "
       << f.creatureOrders << " |";
    // One cell per player: 9 wins in 10 runs with 24 stars in total give "90 % · 2.4★".
    for (const PlayerStats& s : f.players)
      md << " " << BalancePercent(s.WinRate()) << " · " << BalanceFixed(s.MeanStars(), 1) << "★ |";
    md << "\n";
  }
  md << "\n";
}

// A dash means that the player had no win. A single win gives "0.0 s", because it is the fastest
// and the slowest at once.
std::string Spread(const PlayerStats& s) {
  const std::optional<double> spread = s.WinSpread();
  return spread ? BalanceFixed(*spread, 1) + " s" : "-";
}

void CrowdAndVariety(std::ostream& md, const BalanceReport& report) {
  md << "## Crowd and variety\n\n"
     << "Creatures alive at once (spawned, not yet squashed or gone): the most in any frame of any run,\n"
     << "and the mean over play. Spread: the slowest win minus the fastest among the seeds.\n\n"
     << "| Level | Orders | casual alive (peak · mean) | peak alive, any player |";
  for (const BalancePlayer& p : BalancePlayers()) md << " spread, " << p.name << " |";
  md << "\n|---|---|---|---|";
  for (size_t i = 0; i < BalancePlayers().size(); ++i) md << "---|";
  md << "\n";
  for (const LevelFigures& f : report.levels) {
    // The highest of the players' own peaks: 5, 6, 9 and 7 give 9. It starts at 0, which stays
    // when no run reported a creature.
    int peak = 0;
    for (const PlayerStats& s : f.players) peak = std::max(peak, s.peakAlive);
    const PlayerStats& casual = f.players.at(kCasual);
    md << "| " << f.level.level << " | " << f.creatureOrders << " | " << casual.peakAlive << " · "
       << BalanceFixed(casual.MeanAlive(), 1) << " | " << peak << " |";
    for (const PlayerStats& s : f.players) md << " " << Spread(s) << " |";
    md << "\n";
  }
  md << "\n";
}

// Writes one level's section: its authored facts, a row per player and, if needed, a note on
// unfinished runs. A star period of 20 s prints windows of 20, 40 and 80 s.
void Level(std::ostream& md, const LevelFigures& f, int seeds) {
  const int p = f.level.starsTimePeriod;
  md << "## Level " << f.level.level << "\n\n"
     << "3★ up to " << p << " s, 2★ up to " << 2 * p << " s, 1★ up to " << kStarPeriods * p << " s; "
     << f.level.lives << " lives; " << f.level.targets << " creatures to squash on " << f.level.paths
     << " paths; random mode " << (f.level.randomMode ? "on" : "off") << ". Creature orders over " << seeds
     << " seeds: " << f.creatureOrders;
  // Without a value there was nothing to compare, and the sentence says nothing about replays.
  if (f.replaysSame)
    md << "; seed 1 " << (*f.replaysSame ? "replays the same run" : "**does not replay the same run**");
  md << ".\n\n"
     << "| Player | Won | Mean stars | Time to win | of 3★ window | of 2★ window | of 1★ window | Lost on "
        "time "
        "| Lost on lives | Win spread | Alive (peak · mean) "
        "|\n|---|---|---|---|---|---|---|---|---|---|---|\n";
  // Unfinished runs have no column, so wins and losses in a row can add up to less than its run
  // count. The sum over the players feeds the note below the table, which explains the gap.
  int unfinished = 0;
  for (size_t i = 0; i < f.players.size(); ++i) {
    const PlayerStats& s = f.players[i];
    unfinished += s.unfinished;
    md << "| " << BalancePlayers()[i].name << " | " << s.wins << " of " << s.runs << " | "
       << BalanceFixed(s.MeanStars(), 1) << " | ";
    // A mean win of 30 s with a period of 20 s fills the four cells with 30.0 s, 150 %, 75 % and
    // 38 %. Without a win, four dashes take the same cells, so the columns after them stay in
    // place.
    if (auto seconds = s.MeanWinSeconds())
      md << BalanceFixed(*seconds, 1) << " s | " << BalancePercent(*seconds / p) << " | "
         << BalancePercent(*seconds / (2.0 * p)) << " | " << BalancePercent(*seconds / (kStarPeriods * p))
         << " | ";
    else
      md << "- | - | - | - | ";
    md << s.lostOnTime << " | " << s.lostOnLives << " | " << Spread(s) << " | " << s.peakAlive << " · "
       << BalanceFixed(s.MeanAlive(), 1) << " |\n";
  }
  if (unfinished > 0)
    md << "\n"
       << unfinished << " run" << (unfinished == 1 ? "" : "s")
       << " reached the bot's own time limit or gave no result (those are listed at the end).\n";
  md << "\n";
}

}  // namespace

std::string BalanceMarkdown(const BalanceReport& report) {
  std::ostringstream md;
  Introduction(md, report);
  Goals(md, report);
  Summary(md, report);
  CrowdAndVariety(md, report);
  for (const LevelFigures& f : report.levels) Level(md, f, report.seeds);
  // The heading is left out when no run failed. The lines come ready made from BuildBalanceReport,
  // with level, player and seed in front of the reason.
  if (!report.failures.empty()) {
    md << "## Runs without a result\n\n";
    for (const std::string& why : report.failures) md << "- " << why << "\n";
    md << "\n";
  }
  return md.str();
}

}  // namespace Swatfall::Game
