#pragma once
// Clips the drawing (and the touches) of its children to its rectangle, as a scroll viewport
// needs. Clipping is to the rectangle's bounding box on screen, not to the sprite's shape.
#include "engine/core/Component.hpp"

namespace Engine {

class Mask : public Component {
 public:
  /// False hides the graphic on the mask's own object (it still takes touches).
  bool showMaskGraphic = true;
};

}  // namespace Engine
