#pragma once
// The level button of the level selection screen. Its static SelectedLevelID, the 1-based
// number of the level chosen for play, is shared by the whole game and kept with the catalogue.
#include "utility/LevelsManager.hpp"

namespace Swatfall::Game {

class Level {
 public:
  static inline int& SelectedLevelID = Utility::LevelsManager::Level::SelectedLevelID;
};

}  // namespace Swatfall::Game
