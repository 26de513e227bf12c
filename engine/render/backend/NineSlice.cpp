/*
 * Cuts a bordered image into a 3 by 3 grid. Four cut positions per axis are worked out in the
 * texture and again in the destination, and each pair of neighbouring cuts bounds one patch.
 * Fitting shrinks the destination borders alone; the source cuts use the texture border as given.
 */
#include "engine/render/backend/NineSlice.hpp"

namespace Engine {
namespace {

// Scales the two borders of one axis down so that together they fit `length`.
void FitBorders(float length, float* first, float* second) {
  const float sum = *first + *second;
  if (sum > length && sum > 0.0f) {
    // Borders 30 and 10 in a length of 20 give k = 0.5 and become 15 and 5, so the middle strip is
    // left with no width.
    const float k = length / sum;
    *first *= k;
    *second *= k;
  }
}

}  // namespace

NineSlicePatches SliceNine(Vector2 textureSize, const SpriteBorder& tb, Rect dst, const SpriteBorder& sb) {
  float left = sb.left, right = sb.right, top = sb.top, bottom = sb.bottom;
  FitBorders(dst.width, &left, &right);
  FitBorders(dst.height, &top, &bottom);

  const float srcX[4] = {0, tb.left, textureSize.x - tb.right, textureSize.x};
  const float srcY[4] = {0, tb.top, textureSize.y - tb.bottom, textureSize.y};
  const float dstX[4] = {dst.x, dst.x + left, dst.xMax() - right, dst.xMax()};
  const float dstY[4] = {dst.y, dst.y + top, dst.yMax() - bottom, dst.yMax()};

  NineSlicePatches out;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      Rect src{srcX[col], srcY[row], srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row]};
      Rect to{dstX[col], dstY[row], dstX[col + 1] - dstX[col], dstY[row + 1] - dstY[row]};
      // A zero border or a used-up middle makes an empty strip; skipping it keeps the patches
      // packed from index 0.
      if (src.width <= 0.0f || src.height <= 0.0f || to.width <= 0.0f || to.height <= 0.0f) continue;
      out.patches[out.count++] = {src, to};
    }
  }
  return out;
}

}  // namespace Engine
