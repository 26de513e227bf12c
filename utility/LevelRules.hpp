#pragma once
// What makes an authored level playable and finishable: a star period and lives above zero,
// at least one target with a count above zero that some path of the level actually spawns, at
// least one path, every path a path template with two or more way points, and every creature
// reference a creature template. The content checker and every start apply these rules, so a
// level that could never be won, or never end, is a content error naming file and pointer.
#include <string>

#include "engine/content/LoadContext.hpp"

namespace Swatfall::Utility {

class LevelsManager;

void CheckLevels(const LevelsManager& catalogue, Engine::LoadContext& ctx, const std::string& pointer);

}  // namespace Swatfall::Utility
