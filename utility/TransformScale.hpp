#pragma once
// Scales its object to the screen: stretched to the visible world area, or by the camera's
// aspect ratio with the object's proportions kept. The level start-up runs it on the common
// parent of the paths.
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace Swatfall::Utility {

class TransformScale : public Engine::Component {
 public:
  enum class ScaleMode : int { STRETCHED = 0, PRESERVED = 1 };

  ScaleMode scaleMode = ScaleMode::STRETCHED;
  /// Stretched: local scale = (half visible width x, half visible height y) in world units.
  Engine::Vector2 stretchedScale{1.0f, 1.0f};
  /// Preserved: local scale = aspect ratio x these factors, z 1.
  Engine::Vector2 aspectRatioScale{1.0f, 1.0f};
  bool runOnStart = true;

  void Start() override;
  /// Needs a main camera; without one it logs an error and changes nothing.
  void Run();
};

}  // namespace Swatfall::Utility
