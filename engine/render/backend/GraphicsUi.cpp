// The UI image draws of Graphics: nine-slice and filled sprites.
#include <cmath>

#include "engine/render/backend/FillGeometry.hpp"
#include "engine/render/backend/Graphics.hpp"
#include "engine/render/backend/NineSlice.hpp"
#include "engine/render/backend/SdlConvert.hpp"

namespace Engine {

// Sprites without a border take the DrawSprite path. Otherwise SliceNine pairs the raster's
// border, in texture pixels, with the sprite's border scaled to viewport pixels, and each pair is
// copied separately.
void Graphics::DrawSpriteNineSliced(const Sprite& sprite, Rect dst, Color color, float borderScale) {
  // Written as a negated test so a NaN size also returns. Negative sizes draw nothing here rather
  // than flipping.
  if (!(dst.width > 0.0f && dst.height > 0.0f) || color.a <= 0.0f) return;
  if (!sprite.hasBorder()) {
    // Pivots are y up, so {0, 1} is the image's top-left corner and lands on the top-left of
    // `dst`.
    DrawSprite(sprite, {dst.x, dst.y}, {dst.width, dst.height}, 0.0f, false, false, color, {0.0f, 1.0f});
    return;
  }
  // The corners at the border scale's pixel density; edges and centre stretch from a short cut.
  const float scale = std::max(borderScale, 0.0f);
  const SpriteTexture* tex = textures_->ForSliced(sprite, scale);
  if (!tex) return;
  const SpriteBorder& b = sprite.border;
  const SpriteBorder screenBorder{b.left * scale, b.bottom * scale, b.right * scale, b.top * scale};
  const NineSlicePatches slices = SliceNine({static_cast<float>(tex->width), static_cast<float>(tex->height)},
                                            tex->border, dst, screenBorder);
  for (int i = 0; i < slices.count; ++i) {
    const SlicePatch& p = slices.patches[i];
    const SDL_Rect src{static_cast<int>(p.src.x), static_cast<int>(p.src.y), static_cast<int>(p.src.width),
                       static_cast<int>(p.src.height)};
    // Edges snapped to whole pixels: neighbouring patches then share an edge exactly, where
    // fractional ones leave a seam of background between them.
    const float x0 = std::round(p.dst.x), y0 = std::round(p.dst.y);
    // The far edge is rounded, not the width. A patch at 10.4, 5.2 wide, spans 10 to 16, and its
    // neighbour starting at 15.6 also rounds to 16.
    const float x1 = std::round(p.dst.x + p.dst.width), y1 = std::round(p.dst.y + p.dst.height);
    if (x1 <= x0 || y1 <= y0) continue;
    const SDL_FRect to{x0, y0, x1 - x0, y1 - y0};
    // Sets the tint and blend that the following Copy draws with, so it has to come first.
    TintAndBlend(*tex, &src, to, false, color);
    Copy(tex->texture, &src, to);
  }
}

// Takes the same branch and clamp as DrawSpriteNineSliced, so both ask for the same kind of
// raster; `size` matters only without a border.
void Graphics::PrepareNineSliced(const Sprite& sprite, Vector2 size, float borderScale) {
  if (sprite.hasBorder())
    textures_->PrepareSliced(sprite, std::max(borderScale, 0.0f));
  else
    textures_->Prepare(sprite, size);
}

void Graphics::DrawSpriteFilled(const Sprite& sprite, Rect dst, const SpriteFill& fill, Color color,
                                float angleDegrees, Vector2 pivot) {
  if (!(dst.width > 0.0f && dst.height > 0.0f) || color.a <= 0.0f || !(fill.amount > 0.0f)) return;
  if (fill.amount >= 1.0f) {
    DrawSprite(sprite, PivotPoint(dst, pivot), {dst.width, dst.height}, angleDegrees, false, false, color,
               pivot);
  } else if (fill.method == FillMethod::Horizontal || fill.method == FillMethod::Vertical) {
    DrawFillCrop(sprite, dst, fill, color, angleDegrees, pivot);
  } else {
    DrawFillRadial(sprite, dst, fill, color, angleDegrees, pivot);
  }
}

void Graphics::DrawFillCrop(const Sprite& sprite, Rect dst, const SpriteFill& fill, Color color, float angle,
                            Vector2 pivot) {
  // Sized for the whole of `dst`, not the kept part, because the crop is cut from the full image.
  const SpriteTexture* tex = textures_->ForDrawnSize(sprite, {dst.width, dst.height});
  if (!tex) return;
  const Rect keep = FillCrop(fill);  // y up
  const float tw = static_cast<float>(tex->width), th = static_cast<float>(tex->height);
  // Whole texture pixels, and the screen part matched to them so nothing stretches.
  const int x0 = static_cast<int>(std::lround(keep.x * tw)),
            x1 = static_cast<int>(std::lround(keep.xMax() * tw));
  // Flips to y down: keeping y 0 to 0.25 of 40 rows gives rows 30 to 40, the bottom of the image.
  const int y0 = static_cast<int>(std::lround((1.0f - keep.yMax()) * th));
  const int y1 = static_cast<int>(std::lround((1.0f - keep.y) * th));
  if (x1 <= x0 || y1 <= y0) return;
  const SDL_Rect src{x0, y0, x1 - x0, y1 - y0};
  const SDL_FRect to{dst.x + x0 / tw * dst.width, dst.y + y0 / th * dst.height, (x1 - x0) / tw * dst.width,
                     (y1 - y0) / th * dst.height};
  const Vector2 about = PivotPoint(dst, pivot);
  // The centre is relative to the cropped rect and may lie outside it, so the part turns about the
  // pivot of the full `dst`.
  CopyEx(*tex, &src, to, angle, {about.x - to.x, about.y - to.y}, SDL_FLIP_NONE, color);
}

void Graphics::DrawFillRadial(const Sprite& sprite, Rect dst, const SpriteFill& fill, Color color,
                              float angle, Vector2 pivot) {
  const FillFan fan = RadialFillFan(fill);
  if (fan.count < 3) return;
  const SpriteTexture* tex = textures_->ForDrawnSize(sprite, {dst.width, dst.height});
  if (!tex) return;
  const Vector2 about = PivotPoint(dst, pivot);
  const float cs = std::cos(angle * kDeg2Rad), sn = std::sin(angle * kDeg2Rad);
  const SDL_Color c = ToSdlColor(color);
  // Room for eight fan points, which make six triangles, hence the 18 indices below.
  SDL_Vertex v[8];
  for (int i = 0; i < fan.count; ++i) {
    const Vector2 n = fan.points[i];
    const Vector2 d = Vector2{dst.x + n.x * dst.width, dst.y + (1.0f - n.y) * dst.height} - about;
    // At 90 degrees an offset of (10, 0) becomes (0, 10), clockwise with y down. Texture
    // coordinates use the unturned point, so the image turns with the shape.
    v[i] = {{about.x + d.x * cs - d.y * sn, about.y + d.x * sn + d.y * cs}, c, {n.x, 1.0f - n.y}};
  }
  int indices[18];
  int count = 0;
  // Every triangle shares point 0: five points give 0-1-2, 0-2-3 and 0-3-4.
  for (int i = 1; i + 1 < fan.count; ++i) {
    indices[count++] = 0;
    indices[count++] = i;
    indices[count++] = i + 1;
  }
  PlainBlend(tex->texture);
  Geometry(tex->texture, v, fan.count, indices, count);
}

}  // namespace Engine
