#pragma once
// Small value types shared by the UI components.
#include "engine/core/Math.hpp"

namespace Engine {

/// Where something sits inside a rectangle: text alignment and the layout groups' child alignment.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

/// Horizontal fraction of an anchor: 0 left, 0.5 centre, 1 right.
inline float AnchorX(TextAnchor a) { return 0.5f * static_cast<float>(static_cast<int>(a) % 3); }
/// Vertical fraction from the top: 0 upper, 0.5 middle, 1 lower.
inline float AnchorYFromTop(TextAnchor a) { return 0.5f * static_cast<float>(static_cast<int>(a) / 3); }

/// Inner margins of a layout group, in canvas pixels.
struct RectOffset {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
};

}  // namespace Engine
