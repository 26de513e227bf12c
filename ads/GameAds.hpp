#pragma once
// For the play screen, where a banner would cover the creatures: removes the banner on the
// object's first frame, before any button can be pressed.
#include "engine/core/Component.hpp"

class GameAds : public Engine::Component {
 public:
  void Start() override;
  void lmbaAdd();
};
