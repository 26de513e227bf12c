/*
 * Lays out the bot runs of a balance report and translates between a run and the process that
 * plays it. ParseLevelRange checks the requested levels against the catalogue's size, PlanRuns
 * expands them into runs, BotArguments turns one run into a command line, and ReadOutcome turns
 * the printed result back into figures. ReadCatalogue supplies the authored facts of the levels.
 * Runs refer to players by index into the table of BalancePlayers().
 */
#include "game/balance/BalancePlan.hpp"

#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/content/AssetDatabase.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "utility/LevelsManager.hpp"

namespace Swatfall::Game {

namespace {

// The whole text must be the number: "12" passes, while "12x" stops at the x and is refused, as
// are an empty text and a value too large for int.
bool ParseInt(std::string_view text, int& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// A float such as 0.3f is slightly off when widened to double; the six significant digits of %g
// print it as "0.3" again.
std::string Decimal(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
  return text;
}

}  // namespace

// Built once on first use, which the language makes thread-safe, so the runner's workers can share
// it. The order matters because runs and figures store positions in this list.
const std::vector<BalancePlayer>& BalancePlayers() {
  static const std::vector<BalancePlayer> players = {
      {"expert", 0.3f, 0.0f}, {"good", 0.6f, 0.05f}, {"casual", 1.0f, 0.10f}, {"slow", 1.5f, 0.05f}};
  return players;
}

std::optional<LevelRange> ParseLevelRange(const std::string& text, int count, std::string* error) {
  LevelRange range;
  // Splits at the first dash: "2-5" gives 2 and 5. "-3" leaves an empty first part and "1-2-3" a
  // second part "2-3", and both are refused.
  const size_t dash = text.find('-');
  bool ok = false;
  if (dash == std::string::npos) {
    ok = ParseInt(text, range.first);
    range.last = range.first;
  } else {
    ok = ParseInt(std::string_view(text).substr(0, dash), range.first) &&
         ParseInt(std::string_view(text).substr(dash + 1), range.last);
  }
  if (!ok) {
    *error = "--levels " + text + ": expected A-B or A, whole level numbers";
    return std::nullopt;
  }
  // With 10 levels, "0-3" and "8-12" are refused here, and "5-2" gets the extra words about the
  // order.
  if (range.first < 1 || range.last > count || range.first > range.last) {
    *error = "--levels " + text + ": the catalogue has levels 1 to " + std::to_string(count) +
             (range.first > range.last ? ", and A must not be above B" : "");
    return std::nullopt;
  }
  return range;
}

std::vector<BalanceRun> PlanRuns(LevelRange levels, int seeds) {
  std::vector<BalanceRun> runs;
  const int players = static_cast<int>(BalancePlayers().size());
  for (int level = levels.first; level <= levels.last; ++level)
    for (int player = 0; player < players; ++player)
      for (int seed = 1; seed <= seeds; ++seed)
        runs.push_back({level, player, static_cast<uint32_t>(seed), false});
  // Three levels with four players and five seeds give 60 runs and then 3 replays.
  for (int level = levels.first; level <= levels.last; ++level) runs.push_back({level, 0, 1, true});
  return runs;
}

std::vector<std::string> BotArguments(const BalanceRun& run, const std::filesystem::path& content,
                                      const std::filesystem::path& dataDir) {
  // The replay flag is not passed on: apart from its data folder, a replay gets the same arguments
  // as the run it repeats, which makes the two comparable.
  const BalancePlayer& player = BalancePlayers().at(static_cast<size_t>(run.player));
  return {"--headless",
          "--content",
          content.string(),
          "--data-dir",
          dataDir.string(),
          "--log-level",
          "error",
          "--seed",
          std::to_string(run.seed),
          "--level",
          std::to_string(run.level),
          "--bot",
          "--reaction",
          Decimal(player.reaction),
          "--mistakes",
          Decimal(player.mistakes)};
}

BalanceOutcome ReadOutcome(const BalanceRun& run, const std::string& out) {
  BalanceOutcome o;
  o.run = run;
  // With exceptions off, broken JSON yields a discarded value, which is not an object and ends in
  // the failure below. The output must be one JSON document; further text around it makes the
  // parse fail.
  const nlohmann::json line = nlohmann::json::parse(out, nullptr, false);
  if (!line.is_object() || line.value("event", "") != "bot" || !line.contains("result")) {
    o.failure = "no result line from the bot" + (out.empty() ? std::string() : ": " + out.substr(0, 200));
    return o;
  }
  try {
    o.result = line["result"].get<std::string>();
    o.seconds = line["seconds"].get<double>();
    o.stars = line["stars"].get<int>();
    o.lives = line["lives"].get<int>();
    o.taps = line["taps"].get<int>();
    o.spawned = line.value("spawned", std::vector<std::string>{});
    o.peakAlive = line.value("peakAlive", 0);
    o.meanAlive = line.value("meanAlive", 0.0);
  } catch (const nlohmann::json::exception& e) {
    // Clearing the result makes Count file the run as unfinished, even if "won" had been read
    // before a later field turned out to have the wrong type.
    o.result.clear();
    o.failure = std::string("unexpected result line from the bot (") + e.what() + ")";
  }
  return o;
}

std::vector<BalanceLevel> ReadCatalogue(const std::filesystem::path& content, std::string* error) {
  Engine::Runtime runtime(content);
  Engine::GameObject* root = runtime.assets().Template("LevelsManager", error);
  if (!root) return {};
  const auto* catalogue = root->GetComponent<Utility::LevelsManager>();
  if (!catalogue) {
    *error = "templates/LevelsManager.json has no LevelsManager component";
    return {};
  }
  std::vector<BalanceLevel> levels;
  for (const Utility::LevelsManager::Level& record : catalogue->levels) {
    BalanceLevel level;
    // Levels are numbered by position: the size before the append is 0 for the first, which
    // becomes level 1.
    level.level = static_cast<int>(levels.size()) + 1;
    level.starsTimePeriod = record.starsTimePeriod;
    level.lives = record.lives;
    for (const auto& target : record.targets) level.targets += target.count;
    level.paths = static_cast<int>(record.paths.size());
    level.randomMode = record.randomMode;
    levels.push_back(level);
  }
  if (levels.empty()) *error = "the level catalogue (templates/LevelsManager.json) has no levels";
  return levels;
}

}  // namespace Swatfall::Game
