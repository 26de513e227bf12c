#pragma once
// The scene's single dark overlay, shown behind any open dialog.
#include "engine/core/Component.hpp"

namespace Engine {
class Animator;
}

namespace Swatfall::Game {

class BlackArea : public Engine::Component {
 public:
  Engine::Ref<Engine::Animator> blackAreaAnimator;
  static Engine::Ref<BlackArea> instance;

  void Awake() override;
  void Show();
  void Hide();
  void SetActiveTrue();
  void SetActiveFalse();
};

}  // namespace Swatfall::Game
