#pragma once
// The heads-up bar's previous-level and next-level buttons show, by their disabled look, when
// they would do nothing: previous on the first level, next onto a level still locked. Kept up
// to date every frame, as a win unlocks the next level while the play screen is open.
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"

namespace Engine {
class Button;
}

namespace Swatfall::Game {

class LevelStepButtons : public Engine::Component {
 public:
  Engine::Ref<Engine::Button> previousButton;
  Engine::Ref<Engine::Button> nextButton;

  void Start() override { Refresh(); }
  void Update() override { Refresh(); }

  /// Previous leads somewhere from level 2 on; next unless the following level is locked (from
  /// the last level it leads to the level list).
  void Refresh();
};

}  // namespace Swatfall::Game
