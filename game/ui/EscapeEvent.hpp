#pragma once
// The back key: closes the open dialogs or, when none is open, runs the scene's own action.
#include "engine/core/Component.hpp"
#include "engine/time/EventList.hpp"

namespace Swatfall::Game {

class EscapeEvent : public Engine::Component {
 public:
  Engine::EventList escapeEvent;

  void Update() override;
  void OnEscapeClick();

 private:
  bool HideVisibleDialogs();
};

}  // namespace Swatfall::Game
