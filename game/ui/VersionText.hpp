#pragma once
// Writes the game's version into the Text on its object when the screen starts, so the About
// screen never shows a number the build has moved past.
#include <string>

#include "engine/core/Component.hpp"

namespace Swatfall::Game {

class VersionText : public Engine::Component {
 public:
  /// Put before the version number.
  std::string prefix = "VERSION ";

  void Start() override;
};

}  // namespace Swatfall::Game
