#pragma once
// The level selection screen. For now only the flag a win of the last level raises; the screen
// itself joins this class later.
#include "engine/core/Component.hpp"

namespace Swatfall::Game {

class Levels : public Engine::Component {
 public:
  /// Set when the last level is won for the first time; the selection screen opens the
  /// levels-completed dialog when it sees it.
  static inline bool levelsCompleted = false;
};

}  // namespace Swatfall::Game
