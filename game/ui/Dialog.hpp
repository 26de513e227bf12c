#pragma once
// A pop-up that opens and closes with its animations ("On" and "Off"), with the scene's dark
// overlay behind it. The closing animation ends by calling SetActiveFalse.
#include "engine/core/Component.hpp"

namespace Engine {
class Animator;
}

namespace Swatfall::Game {

class Dialog : public Engine::Component {
 public:
  Engine::Ref<Engine::Animator> animator;
  bool visible = false;

  void Start() override;
  void Show(bool playClickSFX);
  void Hide(bool playClickSFX);
  void SetActiveTrue();
  void SetActiveFalse();

 private:
  /// Rasterises what the dialog draws at rest now (most of it was prepared with the screen; this
  /// adds what was filled in since), so its pop-in draws from those rasters.
  void PrepareDrawing();
  bool shownBeforeStart_ = false;
  void SetTakesTouches(bool on);
};

}  // namespace Swatfall::Game
