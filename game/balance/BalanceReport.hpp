#pragma once
// The figures of a balance report, gathered from the runs, and the files made from them: a
// Markdown report with a table per level, a chart (SVG) of win rates and stars, and the raw runs
// (JSON) for scripts.
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <vector>

#include "game/balance/BalancePlan.hpp"

namespace Swatfall::Game {

/// One player's runs on one level.
struct PlayerStats {
  int runs = 0;
  int wins = 0;
  int lostOnTime = 0;
  int lostOnLives = 0;
  /// Runs that reached the bot's own limit or gave no result.
  int unfinished = 0;
  /// Runs by stars earned; a lost run counts as no star.
  int stars[4] = {};
  double wonSeconds = 0.0;
  /// Fastest and slowest win; both 0 without a win.
  double fastestWin = 0.0;
  double slowestWin = 0.0;
  /// Most creatures alive at once in any run, and the runs' means added up.
  int peakAlive = 0;
  double meanAliveSum = 0.0;

  double WinRate() const { return runs ? static_cast<double>(wins) / runs : 0.0; }
  double MeanStars() const;
  /// Mean game seconds of the won runs; nullopt without a win.
  std::optional<double> MeanWinSeconds() const;
  /// Slowest minus fastest win: how much the seeds change the time to win; nullopt without a win.
  std::optional<double> WinSpread() const;
  /// Mean over the runs of the creatures alive at once.
  double MeanAlive() const { return runs ? meanAliveSum / runs : 0.0; }
};

struct LevelFigures {
  BalanceLevel level;
  /// By index of BalancePlayers().
  std::vector<PlayerStats> players;
  /// Different creature orders among the first player's seeds (compared over the spawns that
  /// every one of those runs saw); that player draws nothing from the generator itself.
  int creatureOrders = 0;
  /// Whether the replayed seed gave the very same run; nullopt when there was no replay.
  std::optional<bool> replaysSame;
};

struct BalanceReport {
  std::vector<LevelFigures> levels;
  int seeds = 0;
  int jobs = 0;
  double wallSeconds = 0.0;
  /// Runs that gave no result, with the reason.
  std::vector<std::string> failures;

  /// The figures of `level`, or null when it was not measured.
  const LevelFigures* Find(int level) const;
};

BalanceReport BuildBalanceReport(const std::vector<BalanceLevel>& catalogue, LevelRange range,
                                 const std::vector<BalanceOutcome>& outcomes, int seeds);

/// Time to win against the three-star window (1 is exactly the window); 4 (the whole level)
/// when the player never won.
double ShareOfThreeStarWindow(const LevelFigures& figures, int player);

/// `value` with `decimals` digits after the point; a share of 0.875 as "88 %".
std::string BalanceFixed(double value, int decimals);
std::string BalancePercent(double share);

std::string BalanceMarkdown(const BalanceReport& report);
std::string BalanceSvg(const BalanceReport& report);
nlohmann::ordered_json BalanceRunsJson(const BalanceReport& report,
                                       const std::vector<BalanceOutcome>& outcomes);

}  // namespace Swatfall::Game
