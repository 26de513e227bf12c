#pragma once
// Removes its object a set time after its first frame: effect templates carry it so that
// their copies clean up after themselves.
#include "engine/core/Component.hpp"

namespace Swatfall::Utility {

class Destroy : public Engine::Component {
 public:
  /// Seconds of game time after the first frame; 0 removes the object at the end of that frame.
  float time = 0.0f;

  void Start() override;
};

}  // namespace Swatfall::Utility
