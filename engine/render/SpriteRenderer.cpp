#include "engine/render/SpriteRenderer.hpp"

#include <algorithm>

#include "engine/content/Registry.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/SpriteAsset.hpp"
#include "engine/render/backend/Graphics.hpp"

namespace Engine {

Matrix2D SpriteRenderer::SpriteToWorld() const {
  if (!sprite_) return Matrix2D{0, 0, 0, 0, 0, 0};
  const Vector2 size = sprite_->worldSize();
  const Vector2 pivot = sprite_->pivot;
  // The image's top-left corner in sprite units (y up), then its x and y axes; flips mirror
  // about the pivot, which sits at the local origin.
  const Matrix2D quad{size.x, 0.0f, 0.0f, -size.y, -pivot.x * size.x, (1.0f - pivot.y) * size.y};
  const Matrix2D flip{flipX ? -1.0f : 1.0f, 0.0f, 0.0f, flipY ? -1.0f : 1.0f, 0.0f, 0.0f};
  return transform().localToWorld() * flip * quad;
}

Rect SpriteRenderer::bounds() const {
  if (!sprite_) {
    Vector3 p = transform().position();
    return {p.x, p.y, 0.0f, 0.0f};
  }
  const Matrix2D m = SpriteToWorld();
  const Vector2 corners[4] = {m.MultiplyPoint({0, 0}), m.MultiplyPoint({1, 0}), m.MultiplyPoint({1, 1}),
                              m.MultiplyPoint({0, 1})};
  Vector2 lo = corners[0], hi = corners[0];
  for (const Vector2& c : corners) {
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

void SpriteRenderer::Draw(RenderContext& ctx) {
  if (!sprite_ || color.a <= 0.0f) return;
  ctx.graphics.DrawSpriteAffine(*sprite_, ctx.worldToScreen * SpriteToWorld(), color);
}

void SpriteRenderer::DrawInCanvas(RenderContext& ctx) {
  if (!sprite_ || color.a <= 0.0f) return;
  // One canvas pixel per sprite pixel: scale the sprite's local frame by its pixels per unit.
  const float ppu = sprite_->pixelsPerUnit;
  const Matrix2D local = transform().worldToLocal() * SpriteToWorld();
  const Matrix2D scaled = transform().localToWorld() * Matrix2D{ppu, 0, 0, ppu, 0, 0} * local;
  ctx.graphics.DrawSpriteAffine(*sprite_, ctx.worldToScreen * scaled, color);
}

ENGINE_REGISTER(SpriteRenderer) {
  type.Base("Renderer");
  type.Property("sprite", &SpriteRenderer::sprite, &SpriteRenderer::SetSprite);
  type.Field("color", &SpriteRenderer::color);
  type.Field("flipX", &SpriteRenderer::flipX);
  type.Field("flipY", &SpriteRenderer::flipY);
}

}  // namespace Engine
