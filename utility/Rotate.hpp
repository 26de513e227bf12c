#pragma once
// Spins its object in the screen plane at a steady rate.
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace Swatfall::Utility {

class Rotate : public Engine::Component {
 public:
  /// Spin only while set (the star bar clears it on the stars it drops).
  bool Enabled = true;
  /// Degrees per second about the object's z axis; negative turns the other way.
  float speed = 10.0f;

  void Update() override;

 private:
  Engine::Vector3 direction{0.0f, 0.0f, 1.0f};
};

}  // namespace Swatfall::Utility
