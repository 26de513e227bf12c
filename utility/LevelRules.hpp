#pragma once
// What makes an authored level playable and finishable: a star period and lives above zero,
// some path to spawn creatures, every path a path template with at least one way point, every
// creature reference a creature template, and every target a creature that some path of the
// level spawns. A level that breaks them could never be won or never end.
//
// The content checker refuses each such level as a content error naming file and pointer. The
// game loads the catalogue anyway and refuses only that level when it is asked for (LevelFaults),
// so one bad level costs one level. Playable oddities are warnings in both: a target of count 0
// (its counter is full from the start, 0/0), a level with no targets (won by its first squash),
// a path of one way point (its creatures appear there and leave at once).
#include <string>

#include "engine/content/LoadContext.hpp"
#include "utility/LevelsManager.hpp"

namespace Swatfall::Utility {

/// The catalogue's content rule. In the checker (and wherever the whole level is not asked for,
/// as in tests that build levels in code) a fault is a content error; in the game each level is
/// left to LevelFaults.
void CheckLevels(const LevelsManager& catalogue, Engine::LoadContext& ctx, const std::string& pointer);

/// Why the level at `index` of the catalogue cannot be played, one fault a line ("/levels/6/lives:
/// expected lives from 1 to 1000, got 0"); empty when it can. Logs its warnings.
std::string LevelFaults(const LevelsManager::Level& level, size_t index, Engine::AssetDatabase* assets);

}  // namespace Swatfall::Utility
