#pragma once
// What a balance report measures: the four players the levels are tuned for, the levels, the
// seeds, and the one bot run each of them makes. Every run is a fresh install playing one level
// (`swatfall --headless --level L --bot --reaction R --mistakes M --seed S`), so any line of the
// report can be replayed from the command line.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Swatfall::Game {

struct BalancePlayer {
  std::string name;
  /// Bot settings: game seconds from a tap to the next look, and the chance of a wrong tap.
  float reaction = 0.3f;
  float mistakes = 0.0f;
};

/// expert, good, casual and slow, in that order.
const std::vector<BalancePlayer>& BalancePlayers();

/// The authored facts of one level that the report shows beside the figures.
struct BalanceLevel {
  int level = 0;
  int starsTimePeriod = 0;
  int lives = 0;
  int targets = 0;  ///< creatures to squash, all targets together
  int paths = 0;
  bool randomMode = false;
};

struct BalanceRun {
  int level = 0;
  int player = 0;  ///< index into BalancePlayers()
  uint32_t seed = 1;
  /// A second run of an earlier one, to show that a seed replays the same game.
  bool replay = false;
};

/// How one run ended, read from the bot's result line.
struct BalanceOutcome {
  BalanceRun run;
  std::string result;  ///< "won", "time", "lives", "timeout" or "" when the run failed
  double seconds = 0.0;
  int stars = 0;
  int lives = 0;
  int taps = 0;
  std::vector<std::string> spawned;
  /// Creatures alive at once: the most in one frame and the mean over play.
  int peakAlive = 0;
  double meanAlive = 0.0;
  /// Why the run gave no result; empty when it did.
  std::string failure;
};

/// Inclusive level range, 1-based.
struct LevelRange {
  int first = 1;
  int last = 1;
};

/// Reads "A-B" or "A" against a catalogue of `count` levels; nullopt with `error` when the text
/// is not a range inside 1..count.
std::optional<LevelRange> ParseLevelRange(const std::string& text, int count, std::string* error);

/// Every run: for each level, player and seed 1..seeds one run, in that order, then one replay
/// of seed 1 of the first player per level.
std::vector<BalanceRun> PlanRuns(LevelRange levels, int seeds);

/// The command line of one run, without the program name.
std::vector<std::string> BotArguments(const BalanceRun& run, const std::filesystem::path& content,
                                      const std::filesystem::path& dataDir);

/// Reads a run's standard output; the outcome's `failure` says what was wrong with it.
BalanceOutcome ReadOutcome(const BalanceRun& run, const std::string& out);

/// The authored facts of every level of the catalogue in `content`; empty with `error` when the
/// catalogue cannot be read.
std::vector<BalanceLevel> ReadCatalogue(const std::filesystem::path& content, std::string* error);

}  // namespace Swatfall::Game
