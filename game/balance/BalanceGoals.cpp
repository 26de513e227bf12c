/*
 * Judges a finished balance report against fixed design goals and gives each one a sentence, the
 * measured figures and a verdict. Most checks pick a span of levels with Levels, add up one
 * player's runs with Sum or walk the levels themselves, and pass the outcome to Goal, which
 * replaces the verdict when the span is empty. A span the report covers only in part is judged on
 * the levels it has. The picked levels are pointers into the report, so it must stay alive and
 * unchanged while the checks run.
 */
#include "game/balance/BalanceGoals.hpp"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace Swatfall::Game {

namespace {

// The values index the players of each LevelFigures, so they must keep to that array's order.
enum Player { EXPERT = 0, GOOD = 1, CASUAL = 2, SLOW = 3 };

/// Counts of levels out of the catalogue's that the goals are set for; a report of fewer levels
/// asks for the same share of them.
constexpr int kCatalogueLevels = 45;
// Used through AtLeast, so a report of fewer levels is asked for the same share, rounded up.
constexpr int kThreeStarLevels = 41;
/// Past the first two levels, which teach, replays should differ.
constexpr int kFirstVariedLevel = 3;
constexpr int kOrdersInTenSeeds = 6;
/// A crowd a casual player can still read: more and the wanted ones hide among the rest.
constexpr int kMostAlive = 30;

// Rounds up, so a part of a level counts as a whole one: 41 of 45 asked of 10 levels is 9.1, and
// (410 + 44) / 45 gives 10. The full 45 levels give exactly 41, and no levels give 0.
int AtLeast(int levels, int outOfCatalogue) {
  return (levels * outOfCatalogue + kCatalogueLevels - 1) / kCatalogueLevels;
}

/// The measured levels among first..last.
std::vector<const LevelFigures*> Levels(const BalanceReport& report, int first, int last) {
  // Both bounds are inclusive and the report's order is kept. Callers pass 1 << 30 as last to mean
  // no upper end.
  std::vector<const LevelFigures*> out;
  for (const LevelFigures& f : report.levels)
    if (f.level.level >= first && f.level.level <= last) out.push_back(&f);
  return out;
}

/// One player's runs over several levels, added up.
PlayerStats Sum(const std::vector<const LevelFigures*>& levels, int player) {
  // Rates taken from the total weigh each run alike, not each level: 10 wins of 10 and 0 of 30
  // make 25 %, not 50 %. The peak of creatures alive is not carried over, so CrowdGoal reads it
  // level by level.
  PlayerStats total;
  for (const LevelFigures* f : levels) {
    const PlayerStats& s = f->players.at(static_cast<size_t>(player));
    total.runs += s.runs;
    total.wins += s.wins;
    total.lostOnTime += s.lostOnTime;
    total.lostOnLives += s.lostOnLives;
    total.unfinished += s.unfinished;
    for (int i = 0; i < 4; ++i) total.stars[i] += s.stars[i];
    total.wonSeconds += s.wonSeconds;
  }
  return total;
}

BalanceGoal Goal(std::string goal, const std::vector<const LevelFigures*>& levels, std::string measured,
                 bool met) {
  BalanceGoal g{std::move(goal), std::move(measured),
                met ? BalanceGoal::State::MET : BalanceGoal::State::MISSED};
  // Overrides whatever the caller worked out, since some conditions hold on no data at all: zero
  // levels won out of zero would otherwise pass as met.
  if (levels.empty()) {
    g.measured = "levels not in this report";
    g.state = BalanceGoal::State::NOT_MEASURED;
  }
  return g;
}

BalanceGoal WinShare(const BalanceReport& report, const char* name, int player, int first, int last,
                     double least) {
  // Levels that are present but hold no runs for this player give a missed goal, because of the
  // test for runs in the verdict below.
  const auto levels = Levels(report, first, last);
  const PlayerStats s = Sum(levels, player);
  return Goal(
      std::string(name) + " wins at least " + BalancePercent(least) + " of its runs on levels " +
          std::to_string(first) + " to " + std::to_string(last),
      levels,
      BalancePercent(s.WinRate()) + " (" + std::to_string(s.wins) + " of " + std::to_string(s.runs) + ")",
      s.runs > 0 && s.WinRate() >= least);
}

/// Share of the won runs whose stars pass `pick`.
BalanceGoal WonStars(const BalanceReport& report, const std::string& goal, int player, int first, int last,
                     const std::function<bool(int)>& pick) {
  const auto levels = Levels(report, first, last);
  const PlayerStats s = Sum(levels, player);
  int picked = 0;
  // Starts at one star because the share is taken of the wins; stars[0] stays out of the count.
  for (int stars = 1; stars <= 3; ++stars)
    if (pick(stars)) picked += s.stars[stars];
  // Without a win the share is 0, which avoids a division by zero and leaves the goal missed. The
  // test below is strict: 5 of 10 wins is not "mostly", 6 of 10 is.
  const double share = s.wins ? static_cast<double>(picked) / s.wins : 0.0;
  return Goal(goal, levels, BalancePercent(share) + " of its " + std::to_string(s.wins) + " wins",
              share > 0.5);
}

std::vector<BalanceGoal> ExpertGoals(const BalanceReport& report) {
  const auto all = Levels(report, 1, 1 << 30);
  int wonEverywhere = 0, threeStars = 0;
  std::string below;
  // A level without expert runs counts towards neither goal and is listed among those below three
  // stars. The list builds up as " (below: 7, 12" and gets its closing bracket after the loop.
  for (const LevelFigures* f : all) {
    const PlayerStats& s = f->players[EXPERT];
    if (s.runs > 0 && s.wins == s.runs) ++wonEverywhere;
    if (s.runs > 0 && s.stars[3] == s.runs)
      ++threeStars;
    else
      below += (below.empty() ? " (below: " : ", ") + std::to_string(f->level.level);
  }
  if (!below.empty()) below += ")";
  const int count = static_cast<int>(all.size());
  const int needed = AtLeast(count, kThreeStarLevels);
  return {Goal("expert wins every run of every level", all,
               std::to_string(wonEverywhere) + " of " + std::to_string(count) + " levels won in every run",
               wonEverywhere == count),
          Goal("expert earns three stars in every run on at least " + std::to_string(needed) + " of the " +
                   std::to_string(count) + " levels",
               all, std::to_string(threeStars) + " levels" + below, threeStars >= needed)};
}

std::vector<BalanceGoal> SlowGoals(const BalanceReport& report) {
  std::vector<BalanceGoal> goals;
  const auto first = Levels(report, 1, 5);
  const PlayerStats early = Sum(first, SLOW);
  goals.push_back(Goal("slow wins every run of levels 1 to 5", first,
                       std::to_string(early.wins) + " of " + std::to_string(early.runs) + " runs won",
                       early.runs > 0 && early.wins == early.runs));
  const auto late = Levels(report, 16, 1 << 30);
  const PlayerStats slow = Sum(late, SLOW), casual = Sum(late, CASUAL);
  // Whatever is not a win counts as lost here, while the next goal counts only losses on time or
  // on lives, so the two totals can differ.
  goals.push_back(
      Goal("slow loses somewhere past level 15", late,
           std::to_string(slow.runs - slow.wins) + " of " + std::to_string(slow.runs) + " runs lost",
           slow.wins < slow.runs));
  const int onTime = slow.lostOnTime + casual.lostOnTime;
  const int losses = onTime + slow.lostOnLives + casual.lostOnLives;
  const double share = losses ? static_cast<double>(onTime) / losses : 0.0;
  // Comparing 3 * onTime with losses in whole numbers keeps an exact third from being lost to
  // rounding: 4 of 12 gives 12 >= 12 and is met. No losses at all leaves the goal missed.
  goals.push_back(Goal(
      "at least a third of the losses of casual and slow past level 15 are on time", late,
      std::to_string(onTime) + " of " + std::to_string(losses) + " losses (" + BalancePercent(share) + ")",
      losses > 0 && 3 * onTime >= losses));
  return goals;
}

std::vector<BalanceGoal> CurveGoals(const BalanceReport& report) {
  const auto all = Levels(report, 1, 1 << 30);
  double worstDrop = 0.0;
  int worstAt = 0, worstLives = 0, livesAt = 0;
  for (size_t i = 1; i < all.size(); ++i) {
    // Only levels with consecutive numbers are compared; with levels 3 and 5 but no 4, that pair
    // is skipped.
    if (all[i]->level.level != all[i - 1]->level.level + 1) continue;
    const double before = ShareOfThreeStarWindow(*all[i - 1], CASUAL);
    const double after = ShareOfThreeStarWindow(*all[i], CASUAL);
    // The drop is relative to the level before: from 0.50 to 0.44 it is 0.06 / 0.50, or 12 %,
    // which is over the limit. A share of zero before counts as no drop and avoids dividing by
    // zero.
    const double drop = before > 0.0 ? (before - after) / before : 0.0;
    if (drop > worstDrop) {
      worstDrop = drop;
      worstAt = all[i]->level.level;
    }
    // Positive when lives fall: 5 then 3 gives 2 and misses the goal. A rise is negative and can't
    // pass worstLives, which starts at 0.
    const int step = all[i - 1]->level.lives - all[i]->level.lives;
    if (step > worstLives) {
      worstLives = step;
      livesAt = all[i]->level.level;
    }
  }
  // One level has no neighbour to compare with, so an empty list is passed on and Goal reports the
  // two checks as not measured.
  const auto pairs = all.size() > 1 ? all : std::vector<const LevelFigures*>{};
  std::string drop =
      worstAt ? "largest drop " + BalancePercent(worstDrop) + ", into level " + std::to_string(worstAt)
              : "no drop";
  const std::string lives = worstLives <= 1 ? "never steps down by more than one"
                                            : "steps down by " + std::to_string(worstLives) + " into level " +
                                                  std::to_string(livesAt);
  // The small margin lets a drop of exactly 10 % pass even if floating point puts it a hair above.
  return {Goal("the share of the three-star window casual needs never drops by more than 10 % from one level "
               "to the next",
               pairs, drop, worstDrop <= 0.10 + 1e-9),
          Goal("the lives never step down by more than one between neighbouring levels", pairs, lives,
               worstLives <= 1)};
}

// The needed number of orders is rounded up: ten seeds need 6, three seeds need (18 + 9) / 10 = 2.
// The second goal covers all levels, the teaching ones included.
std::vector<BalanceGoal> ReplayGoals(const BalanceReport& report) {
  const auto varied = Levels(report, kFirstVariedLevel, 1 << 30);
  // Six orders in ten seeds, and the same share of fewer or more seeds.
  const int needed = (report.seeds * kOrdersInTenSeeds + 9) / 10;
  int fewest = 1 << 30;
  std::string list;
  for (const LevelFigures* f : varied) {
    fewest = std::min(fewest, f->creatureOrders);
    if (f->creatureOrders < needed)
      list += (list.empty() ? " (fewer: " : ", ") + std::to_string(f->level.level) + " with " +
              std::to_string(f->creatureOrders);
  }
  if (!list.empty()) list += ")";
  BalanceGoal differ = Goal("different seeds give at least " + std::to_string(needed) +
                                " creature orders in " + std::to_string(report.seeds) +
                                " seeds on every level from " + std::to_string(kFirstVariedLevel) + " on",
                            varied, "fewest " + std::to_string(varied.empty() ? 0 : fewest) + list,
                            report.seeds >= 2 && list.empty());
  // A single seed has nothing to differ from, so the missed verdict becomes not measured. With no
  // varied levels Goal has already said so, and its message is kept.
  if (report.seeds < 2 && !varied.empty()) {
    differ.measured = "needs two seeds or more";
    differ.state = BalanceGoal::State::NOT_MEASURED;
  }
  const auto all = Levels(report, 1, 1 << 30);
  int replayed = 0, same = 0;
  for (const LevelFigures* f : all)
    if (f->replaysSame) {
      // replaysSame may be empty, and only levels that hold an answer count as replayed. If none
      // does, the goal is missed rather than met by 0 of 0.
      ++replayed;
      same += *f->replaysSame ? 1 : 0;
    }
  return {differ, Goal("one seed replays the very same run", all,
                       std::to_string(same) + " of " + std::to_string(replayed) + " replays identical",
                       replayed > 0 && same == replayed)};
}

BalanceGoal CrowdGoal(const BalanceReport& report) {
  const auto all = Levels(report, 1, 1 << 30);
  int peak = 0, at = 0;
  for (const LevelFigures* f : all)
    if (f->players[CASUAL].peakAlive > peak) {
      peak = f->players[CASUAL].peakAlive;
      at = f->level.level;
    }
  return Goal("casual never faces more than " + std::to_string(kMostAlive) + " creatures alive at once", all,
              "at most " + std::to_string(peak) + (at ? ", on level " + std::to_string(at) : ""),
              peak <= kMostAlive);
}

}  // namespace

// The goals come back in the order they are added here. The level bounds are written out in
// numbers and in the sentences, so a catalogue of another length needs both changed along with
// kCatalogueLevels.
std::vector<BalanceGoal> CheckBalanceGoals(const BalanceReport& report) {
  std::vector<BalanceGoal> goals = ExpertGoals(report);
  goals.push_back(WinShare(report, "good", GOOD, 1, 20, 0.90));
  goals.push_back(WinShare(report, "good", GOOD, 21, 45, 0.60));
  goals.push_back(WinShare(report, "casual", CASUAL, 1, 10, 0.80));
  goals.push_back(WonStars(report, "casual mostly wins levels 1 to 10 with three stars", CASUAL, 1, 10,
                           [](int stars) { return stars == 3; }));
  goals.push_back(WonStars(report, "casual mostly wins levels 21 to 45 with one or two stars", CASUAL, 21, 45,
                           [](int stars) { return stars == 1 || stars == 2; }));
  for (BalanceGoal& g : SlowGoals(report)) goals.push_back(std::move(g));
  for (BalanceGoal& g : CurveGoals(report)) goals.push_back(std::move(g));
  goals.push_back(CrowdGoal(report));
  for (BalanceGoal& g : ReplayGoals(report)) goals.push_back(std::move(g));
  return goals;
}

}  // namespace Swatfall::Game
