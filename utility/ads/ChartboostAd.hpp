#pragma once
// A network with no behaviour of its own in this game: the manager only looks it up.
#include "engine/core/Component.hpp"

namespace Swatfall::Utility {

class ChartboostAd : public Engine::Component {};

}  // namespace Swatfall::Utility
