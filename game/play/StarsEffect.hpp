#pragma once
// Places a star burst effect at this object, in front of the screen (an authored event, such
// as a star animation of a dialog, calls CreateStarsEffect).
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace Swatfall::Game {

class StarsEffect : public Engine::Component {
 public:
  /// Where the last effect was placed.
  Engine::Vector3 tempPosition;
  Engine::Ref<Engine::GameObject> starsEffectTemplate;
  float starEffectZPosition = -5.0f;
  /// May be absent: the effect then stays at the scene root.
  Engine::Ref<Engine::Transform> starsEffectParent;

  void CreateStarsEffect();
};

}  // namespace Swatfall::Game
