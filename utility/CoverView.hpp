#pragma once
// Keeps its object (a floor sprite) covering the whole camera view on any screen: centred on the
// main camera and scaled uniformly, never stretched, with a margin so that the screen shake of a
// mistake never uncovers the edge.
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace Swatfall::Utility {

class CoverView : public Engine::Component {
 public:
  /// The sprite's size in world units at scale 1.
  Engine::Vector2 size{11.25f, 20.0f};
  /// Share of the view added on every side.
  float margin = 0.04f;

  void Start() override;
  void LateUpdate() override;

 private:
  void Fit();
};

}  // namespace Swatfall::Utility
