#pragma once
// Banner for a menu screen: asks the ad package for its banner on the object's first frame.
// Buttons may remove it again or ask for a full-screen ad.
#include "engine/core/Component.hpp"

class ADSSSS : public Engine::Component {
 public:
  void Start() override;
  void destroybanner();
  void lambaaadd();
};
