#pragma once
// Resizes its rect to what the layout group on the same object needs (a scroll list's content
// growing with its items). Keeps the anchors; the pivot stays where it is.
#include "engine/core/Component.hpp"

namespace Engine {

enum class FitMode { Unconstrained, PreferredSize };

class ContentSizeFitter : public Component {
 public:
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  /// Fits unless the group's last layout (which fitted first) still holds.
  void LateUpdate() override;
  void Fit();
};

}  // namespace Engine
