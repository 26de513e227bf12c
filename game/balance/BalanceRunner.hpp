#pragma once
// Plays the runs of a balance report side by side: a few worker threads, each starting one
// headless game process at a time and reading its result line. The games share nothing: each
// run gets a data folder of its own, so no run sees the progress another one stored.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <vector>

#include "game/balance/BalancePlan.hpp"

namespace Swatfall::Game {

struct BalanceRunnerSettings {
  std::filesystem::path executable;
  std::filesystem::path content;
  /// Runs at once; at least 1.
  int jobs = 1;
  /// Holds the runs' data folders while they play; removed afterwards.
  std::filesystem::path scratch;
};

/// Called after every finished run, one call at a time, with the count done so far.
using BalanceProgress = std::function<void(size_t done, size_t total, const BalanceOutcome& outcome)>;

/// The outcome of every run, in the order of `runs`.
std::vector<BalanceOutcome> RunBalance(const std::vector<BalanceRun>& runs,
                                       const BalanceRunnerSettings& settings,
                                       const BalanceProgress& progress);

}  // namespace Swatfall::Game
