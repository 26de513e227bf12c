/*
 * Condenses run outcomes into figures per level and player, and writes the raw runs as JSON.
 * BuildBalanceReport picks out a level's outcomes, tallies ordinary runs with Count, compares the
 * first player's spawns with DistinctOrders and its replay with SameRun, then lists the failures.
 * PlayerStats holds counts, sums and extremes, from which means and spreads are computed on
 * request. The builder fills in `seeds` but leaves `jobs` and `wallSeconds` at zero.
 */
#include "game/balance/BalanceReport.hpp"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>

namespace Swatfall::Game {

namespace {

constexpr int kStarPeriods = 4;

// Adds one run to a player's tally. A run without a result comes here too: it counts in `runs` and
// `unfinished`, and so lowers the win rate and the mean stars.
void Count(PlayerStats& s, const BalanceOutcome& o) {
  ++s.runs;
  s.peakAlive = std::max(s.peakAlive, o.peakAlive);
  s.meanAliveSum += o.meanAlive;
  if (o.result == "won") {
    // `wins` is still the count before this run. The first win is taken as it is, since a minimum
    // against the initial 0 would stay 0. Wins at 12, 9 and 15 s leave 9 and 15, a spread of 6 s.
    s.fastestWin = s.wins ? std::min(s.fastestWin, o.seconds) : o.seconds;
    s.slowestWin = s.wins ? std::max(s.slowestWin, o.seconds) : o.seconds;
    ++s.wins;
    s.wonSeconds += o.seconds;
    // The clamp keeps the star count inside the four-element array, whatever number the bot
    // printed.
    ++s.stars[std::clamp(o.stars, 0, 3)];
    return;
  }
  // Lost and unfinished runs go into the bucket for no star, so the four buckets add up to `runs`.
  ++s.stars[0];
  if (o.result == "time")
    ++s.lostOnTime;
  else if (o.result == "lives")
    ++s.lostOnLives;
  else
    ++s.unfinished;
}

// The seconds are compared exactly, without a tolerance, so the slightest drift counts as a
// different run. A failed run equals nothing, not even another failed one.
bool SameRun(const BalanceOutcome& a, const BalanceOutcome& b) {
  return a.failure.empty() && b.failure.empty() && a.result == b.result && a.seconds == b.seconds &&
         a.stars == b.stars && a.lives == b.lives && a.taps == b.taps && a.spawned == b.spawned;
}

/// Orders compared over the spawns every run saw, so a run that lasted longer does not count as
/// different for the creatures it alone saw.
int DistinctOrders(const std::vector<const BalanceOutcome*>& runs) {
  if (runs.empty()) return 0;
  // Cuts the lists to the shortest one and lets the set drop duplicates: A B C, A B and B A C are
  // compared as A B, A B and B A, which makes two orders. One empty list would cut them all to
  // nothing and give one order.
  size_t common = runs.front()->spawned.size();
  for (const BalanceOutcome* o : runs) common = std::min(common, o->spawned.size());
  std::set<std::vector<std::string>> orders;
  for (const BalanceOutcome* o : runs) orders.emplace(o->spawned.begin(), o->spawned.begin() + common);
  return static_cast<int>(orders.size());
}

}  // namespace

std::string BalanceFixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string BalancePercent(double share) { return BalanceFixed(share * 100.0, 0) + " %"; }

double PlayerStats::MeanStars() const {
  if (!runs) return 0.0;
  // One run with one star, three with two, four with three and two lost make 1 + 6 + 12 = 19 stars
  // over 10 runs, a mean of 1.9.
  return static_cast<double>(stars[1] + 2 * stars[2] + 3 * stars[3]) / runs;
}

std::optional<double> PlayerStats::MeanWinSeconds() const {
  if (!wins) return std::nullopt;
  return wonSeconds / wins;
}

std::optional<double> PlayerStats::WinSpread() const {
  if (!wins) return std::nullopt;
  return slowestWin - fastestWin;
}

// The pointer leads into `levels` and is good until that vector changes.
const LevelFigures* BalanceReport::Find(int level) const {
  for (const LevelFigures& f : levels)
    if (f.level.level == level) return &f;
  return nullptr;
}

BalanceReport BuildBalanceReport(const std::vector<BalanceLevel>& catalogue, LevelRange range,
                                 const std::vector<BalanceOutcome>& outcomes, int seeds) {
  BalanceReport report;
  report.seeds = seeds;
  for (int level = range.first; level <= range.last; ++level) {
    LevelFigures f;
    // Level 1 sits at index 0. at() throws if the range reaches past the catalogue, which a range
    // from ParseLevelRange for the same catalogue does not.
    f.level = catalogue.at(static_cast<size_t>(level - 1));
    f.players.resize(BalancePlayers().size());
    std::vector<const BalanceOutcome*> firstPlayer;
    const BalanceOutcome* replayed = nullptr;
    const BalanceOutcome* replay = nullptr;
    for (const BalanceOutcome& o : outcomes) {
      if (o.run.level != level) continue;
      // Replays stay out of the tallies; otherwise the first player would have one run more than
      // the others. The comparison waits until the loop ends, so the order of the outcomes does
      // not matter.
      if (o.run.replay) {
        replay = &o;
        continue;
      }
      Count(f.players.at(static_cast<size_t>(o.run.player)), o);
      // Failed runs are left out because their empty spawn lists would shrink the compared length
      // to zero.
      if (o.run.player == 0 && o.failure.empty()) firstPlayer.push_back(&o);
      if (o.run.player == 0 && o.run.seed == 1) replayed = &o;
    }
    f.creatureOrders = DistinctOrders(firstPlayer);
    if (replay && replayed) f.replaysSame = SameRun(*replay, *replayed);
    report.levels.push_back(std::move(f));
  }
  for (const BalanceOutcome& o : outcomes)
    if (!o.failure.empty())
      report.failures.push_back("level " + std::to_string(o.run.level) + ", " +
                                BalancePlayers().at(static_cast<size_t>(o.run.player)).name + ", seed " +
                                std::to_string(o.run.seed) + ": " + o.failure);
  return report;
}

double ShareOfThreeStarWindow(const LevelFigures& figures, int player) {
  const std::optional<double> seconds = figures.players.at(static_cast<size_t>(player)).MeanWinSeconds();
  // At least 1, so a level with no star period does not divide by zero. A mean win of 30 s in a 20
  // s window gives 1.5.
  const double window = std::max(1, figures.level.starsTimePeriod);
  return seconds ? *seconds / window : kStarPeriods;
}

nlohmann::ordered_json BalanceRunsJson(const BalanceReport& report,
                                       const std::vector<BalanceOutcome>& outcomes) {
  nlohmann::ordered_json players = nlohmann::ordered_json::array();
  for (const BalancePlayer& p : BalancePlayers())
    players.push_back({{"name", p.name}, {"reaction", p.reaction}, {"mistakes", p.mistakes}});
  nlohmann::ordered_json levels = nlohmann::ordered_json::array();
  for (const LevelFigures& f : report.levels)
    levels.push_back({{"level", f.level.level},
                      {"starsTimePeriod", f.level.starsTimePeriod},
                      {"lives", f.level.lives},
                      {"targets", f.level.targets},
                      {"paths", f.level.paths},
                      {"randomMode", f.level.randomMode},
                      {"creatureOrders", f.creatureOrders}});
  nlohmann::ordered_json runs = nlohmann::ordered_json::array();
  // Replays and failed runs are written too, and the "failure" key appears just for the failed
  // ones. ordered_json keeps the keys in the order given here.
  for (const BalanceOutcome& o : outcomes) {
    nlohmann::ordered_json r = {
        {"level", o.run.level},     {"player", BalancePlayers().at(static_cast<size_t>(o.run.player)).name},
        {"seed", o.run.seed},       {"replay", o.run.replay},
        {"result", o.result},       {"seconds", o.seconds},
        {"stars", o.stars},         {"lives", o.lives},
        {"taps", o.taps},           {"spawned", o.spawned},
        {"peakAlive", o.peakAlive}, {"meanAlive", o.meanAlive}};
    if (!o.failure.empty()) r["failure"] = o.failure;
    runs.push_back(std::move(r));
  }
  return {{"seeds", report.seeds}, {"players", players}, {"levels", levels}, {"runs", runs}};
}

}  // namespace Swatfall::Game
