#pragma once
// Splits a nine-slice draw into up to nine source/destination rectangle pairs.
#include <array>

#include "engine/core/Math.hpp"
#include "engine/render/backend/Sprite.hpp"

namespace Engine {

/// One patch; both rects are {top-left, size} with y down (texture pixels / viewport pixels).
struct SlicePatch {
  Rect src;
  Rect dst;
};

struct NineSlicePatches {
  std::array<SlicePatch, 9> patches{};
  int count = 0;
};

/// `textureBorder` in texture pixels, `screenBorder` in viewport pixels. When the opposite borders
/// of `dst` would overlap they shrink in proportion (corners stay whole, as far as they fit).
/// Empty patches are left out.
NineSlicePatches SliceNine(Vector2 textureSize, const SpriteBorder& textureBorder, Rect dst,
                           const SpriteBorder& screenBorder);

}  // namespace Engine
