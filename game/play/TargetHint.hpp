#pragma once
// The idle hint: while the player does not touch, a marker picks a target creature near the
// middle of the play field and chases it (the chase itself is the TransformFollow2D on the
// same object).
#include "engine/core/Component.hpp"

namespace Engine {
class Image;
}
namespace Swatfall::Utility {
class TransformFollow2D;
}

namespace Swatfall::Game {

class TargetHint : public Engine::Component {
 public:
  /// The hint may look for and follow a target.
  bool isRunning = false;
  /// The creature being followed; empty once it is destroyed.
  Engine::Ref<Engine::Transform> target;
  Engine::Ref<Engine::Image> image;
  Engine::Ref<Utility::TransformFollow2D> transformFllow2D;
  /// World units around the origin within which a target is chosen and kept.
  float followDistance = 6.0f;

  void Start() override;
  void Update() override;

  void Enable() { isRunning = true; }
  void Disable();
  void Show();
  void Hide();

 private:
  void SelectRandomObject();
};

}  // namespace Swatfall::Game
