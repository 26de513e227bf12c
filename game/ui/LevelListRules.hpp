#pragma once
// What makes the level list agree with the catalogue: the list names a tile template carrying a
// Level component, from which the screen makes one button per catalogue entry, and holds no
// authored buttons of its own (they would stand beside the made ones, or disagree with the
// catalogue). The content checker and every load apply these rules.
#include <string>

#include "engine/content/LoadContext.hpp"

namespace Swatfall::Game {

class Levels;

void CheckLevelList(const Levels& list, Engine::LoadContext& ctx, const std::string& pointer);

}  // namespace Swatfall::Game
