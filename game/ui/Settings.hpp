#pragma once
// The settings screen. For now only the vibration switch that the play screen reads; the
// screen's buttons join this class with the settings screen itself.
#include "engine/core/Component.hpp"

namespace Swatfall::Game {

class Settings : public Engine::Component {
 public:
  /// Whether a penalty squash vibrates the device; loaded from the store at start-up.
  static inline bool vibrationEnabled = true;
};

}  // namespace Swatfall::Game
