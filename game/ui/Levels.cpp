#include "game/ui/Levels.hpp"

#include "engine/content/Registry.hpp"

namespace Swatfall::Game {

ENGINE_REGISTER(Levels) {}

}  // namespace Swatfall::Game
