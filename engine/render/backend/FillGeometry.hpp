#pragma once
// The shape DrawSpriteFilled draws, in the unit square of the sprite's rectangle: (0,0) is its
// bottom-left corner and (1,1) its top-right (y up, like pivots).
#include <array>

#include "engine/core/Math.hpp"
#include "engine/render/backend/RenderTypes.hpp"

namespace Engine {

/// A convex fan: points[0] is its centre, then the outline in sweep order. count 0 = nothing.
struct FillFan {
  std::array<Vector2, 8> points{};
  int count = 0;
};

/// The kept part for Horizontal and Vertical fills (an empty rect when amount is 0).
Rect FillCrop(const SpriteFill& fill);

/// The revealed sector for the radial methods; an out-of-range origin counts as 0.
FillFan RadialFillFan(const SpriteFill& fill);

}  // namespace Engine
