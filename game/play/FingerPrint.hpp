#pragma once
// The tap mark left where a touch starts on empty ground; the end of its authored animation
// calls DestroyInstance.
#include "engine/core/Component.hpp"

namespace Swatfall::Game {

class FingerPrint : public Engine::Component {
 public:
  void DestroyInstance();
};

}  // namespace Swatfall::Game
