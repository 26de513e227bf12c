#include "game/ui/Settings.hpp"

#include "engine/content/Registry.hpp"

namespace Swatfall::Game {

ENGINE_REGISTER(Settings) {}

}  // namespace Swatfall::Game
