#pragma once
// The goals the shipped levels are tuned to, checked against a report: who must win where, how
// the stars fall, how steadily the levels get harder, and that replays differ. A goal whose
// levels were not measured reads as not measured rather than as met.
#include <string>
#include <vector>

#include "game/balance/BalanceReport.hpp"

namespace Swatfall::Game {

struct BalanceGoal {
  std::string goal;
  /// What the runs showed, in figures.
  std::string measured;
  enum class State { MET, MISSED, NOT_MEASURED } state = State::NOT_MEASURED;
};

/// The players are those of BalancePlayers(): expert, good, casual, slow.
std::vector<BalanceGoal> CheckBalanceGoals(const BalanceReport& report);

}  // namespace Swatfall::Game
