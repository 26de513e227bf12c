#pragma once
// The scene's hook: runs when the scene starts, whenever a dialog closes, and when it ends.
#include "engine/core/Component.hpp"

namespace Swatfall::Game {

class SceneStartup : public Engine::Component {
 public:
  void Start() override;
  void OnDestroy() override;
  void ShowAd();
};

}  // namespace Swatfall::Game
