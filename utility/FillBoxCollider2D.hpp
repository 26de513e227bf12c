#pragma once
// Sizes the box colliders of a user-interface object to a fraction of its rectangle.
#include "engine/core/Component.hpp"

namespace Swatfall::Utility {

class FillBoxCollider2D : public Engine::Component {
 public:
  float widthFillRatio = 1.0f;
  float heightFillRatio = 1.0f;
  bool initOnStart = true;

  void Start() override;
  /// Sets every BoxCollider2D of the object to the rectangle's size times the ratios; offsets
  /// are left alone. Does nothing without a rectangle transform.
  void Init();
};

}  // namespace Swatfall::Utility
