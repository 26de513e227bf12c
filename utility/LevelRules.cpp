/*
 * Checks authored levels for values out of range and for content that could not be played or won.
 * CheckLevels walks a whole catalogue and reports into the caller's load context, while
 * LevelFaults runs the same CheckLevel on one level and returns its errors as text. CheckLevel
 * tests number ranges first and goes on to paths and targets only when the asset database asks for
 * full checks. Errors go to the context; warnings go straight to the log, so they never appear in
 * the text from LevelFaults.
 */
#include "utility/LevelRules.hpp"

#include <algorithm>

#include "engine/content/AssetDatabase.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "game/paths/Path.hpp"
#include "game/paths/PathObject.hpp"
#include "game/paths/PathRules.hpp"
#include "utility/LevelsManager.hpp"

namespace Swatfall::Utility {

namespace {

using Level = LevelsManager::Level;
using Game::CheckRange;

constexpr double kMaxStarsTimePeriod = 3600.0;  // seconds; a level lasts four periods
constexpr double kMaxLives = 1000.0;
constexpr double kMaxTargetCount = 10000.0;
// Slower than a quarter and a creature barely crosses a level; faster than four, no one sees it.
constexpr double kMinSpeedScale = 0.25;
constexpr double kMaxSpeedScale = 4.0;

// Playable, but likely not what the author meant.
void Warn(const Engine::LoadContext& ctx, const std::string& pointer, const std::string& message) {
  Engine::Log::Warning(ctx.file() + ": " + pointer + ": " + message);
}

bool IsCreature(const Engine::GameObject* go) { return go && go->GetComponent<Game::PathObject>(); }

// True only for a set reference whose object has a PathObject, so a caller may use the reference
// after a true result. An empty one is an error only when `required`: targets need a creature,
// while a path's creature list may have empty slots.
bool CheckCreature(const Engine::Ref<Engine::GameObject>& ref, bool required, Engine::LoadContext& ctx,
                   const std::string& p) {
  const Engine::GameObject* go = ref.get();
  if (!go) {
    if (required) ctx.Error(p, "needs a creature template ({\"template\": \"creatures/...\"})");
    return false;
  }
  if (IsCreature(go)) return true;
  ctx.Error(p, "\"" + go->name() + "\" is not a creature template (it has no PathObject)");
  return false;
}

// True when some path of the level spawns a creature of this name (targets match by name).
bool Spawned(const Level& level, const std::string& name) {
  // Empty slots are skipped. The level's own list for a path and the path template's list both
  // count, so a name found in either is enough.
  const auto named = [&](const Engine::Ref<Engine::GameObject>& c) { return c && c->name() == name; };
  for (const Level::Path& lp : level.paths) {
    if (std::any_of(lp.pathObjects.begin(), lp.pathObjects.end(), named)) return true;
    // A missing or wrong path template adds no names here; CheckPathEntry reports it.
    const Game::Path* path = lp.value ? lp.value->GetComponent<Game::Path>() : nullptr;
    if (path && std::any_of(path->pathObjects.begin(), path->pathObjects.end(), named)) return true;
  }
  return false;
}

// The chain reports at most one problem for the template. Only way points that are set count, so a
// list of three with two empty slots has one point and gets the warning. The creature list is
// checked whatever the template's state.
void CheckPathEntry(const Level::Path& lp, Engine::LoadContext& ctx, const std::string& p) {
  const Engine::GameObject* go = lp.value.get();
  const Game::Path* path = go ? go->GetComponent<Game::Path>() : nullptr;
  if (!go)
    ctx.Error(p + "/value", "needs a path template ({\"template\": \"paths/...\"})");
  else if (!path)
    ctx.Error(p + "/value", "\"" + go->name() + "\" is not a path template (it has no Path)");
  else if (const auto points =
               std::count_if(path->points.begin(), path->points.end(), [](const auto& t) { return bool(t); });
           points == 0)
    ctx.Error(p + "/value",
              "path \"" + go->name() + "\" has no way points; creatures would have nowhere to go");
  else if (points == 1)
    Warn(ctx, p + "/value",
         "path \"" + go->name() + "\" has one way point: its creatures appear there and leave at once");
  for (size_t i = 0; i < lp.pathObjects.size(); ++i)
    CheckCreature(lp.pathObjects[i], false, ctx, p + "/pathObjects/" + std::to_string(i));
}

void CheckLevel(const Level& level, Engine::LoadContext& ctx, const std::string& p) {
  CheckRange(level.starsTimePeriod, 1, kMaxStarsTimePeriod, "seconds", ctx, p + "/starsTimePeriod");
  CheckRange(level.lives, 1, kMaxLives, "lives", ctx, p + "/lives");
  // A count of 0 is allowed with a warning, whereas the period and the lives must be at least 1.
  for (size_t i = 0; i < level.targets.size(); ++i) {
    const std::string cp = p + "/targets/" + std::to_string(i) + "/count";
    if (CheckRange(level.targets[i].count, 0, kMaxTargetCount, "a count", ctx, cp) &&
        level.targets[i].count == 0)
      Warn(ctx, cp, "a count of 0: the counter is full (0/0) from the start");
  }
  for (size_t i = 0; i < level.paths.size(); ++i)
    CheckRange(level.paths[i].speedScale, kMinSpeedScale, kMaxSpeedScale, "a speed scale", ctx,
               p + "/paths/" + std::to_string(i) + "/speedScale");
  // The rest needs the whole level as authored; a test may build part of it in code.
  if (!ctx.assets() || !ctx.assets()->fullChecks()) return;
  // A level without targets can still be won, so this is a warning; one without paths is an error.
  if (level.targets.empty()) Warn(ctx, p + "/targets", "no targets: the level is won by its first squash");
  if (level.paths.empty())
    ctx.Error(p + "/paths", "a level needs at least one path, or nothing would ever come");
  for (size_t i = 0; i < level.paths.size(); ++i)
    CheckPathEntry(level.paths[i], ctx, p + "/paths/" + std::to_string(i));
  for (size_t i = 0; i < level.targets.size(); ++i) {
    const Level::Target& target = level.targets[i];
    const std::string tp = p + "/targets/" + std::to_string(i);
    // The order matters: the creature check comes first because the name is read through the
    // reference, and a level without paths is skipped because its error above already explains why
    // nothing spawns.
    if (CheckCreature(target.pathObject, true, ctx, tp + "/pathObject") && !level.paths.empty() &&
        !Spawned(level, target.pathObject->name()))
      ctx.Error(tp + "/pathObject", "no path of the level spawns \"" + target.pathObject->name() +
                                        "\", so the level could never be won");
  }
}

}  // namespace

void CheckLevels(const LevelsManager& catalogue, Engine::LoadContext& ctx, const std::string& p) {
  const Engine::AssetDatabase* assets = ctx.assets();
  // Without an asset database or full checks, only the ranges are tested below; in checker mode
  // with full checks, everything is.
  if (assets && assets->fullChecks() && !assets->checkerMode()) return;  // the game: LevelFaults
  for (size_t i = 0; i < catalogue.levels.size(); ++i)
    CheckLevel(catalogue.levels[i], ctx, p + "/levels/" + std::to_string(i));
}

// Collects errors in a list of its own, so they reach the caller only as the returned text: one
// "pointer: message" per line, empty when there are none. `index` counts from 0 and only names the
// level, so 2 gives "/levels/2/lives". A null `assets` limits the check to the ranges.
std::string LevelFaults(const LevelsManager::Level& level, size_t index, Engine::AssetDatabase* assets) {
  Engine::ContentErrors faults;
  Engine::LoadContext ctx("LevelsManager", assets, &faults);
  CheckLevel(level, ctx, "/levels/" + std::to_string(index));
  std::string out;
  for (const Engine::ContentError& f : faults)
    out += (out.empty() ? "" : "\n") + f.pointer + ": " + f.message;
  return out;
}

}  // namespace Swatfall::Utility
