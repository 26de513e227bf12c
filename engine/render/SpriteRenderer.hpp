#pragma once
// Draws a sprite at its object's world transform: natural size / pixelsPerUnit world units at
// scale 1, placed by the sprite's pivot, tinted by `color`, mirrored about the pivot by flips.
#include <memory>

#include "engine/render/Renderer.hpp"
#include "engine/render/backend/Sprite.hpp"

namespace Engine {

class SpriteRenderer : public Renderer {
 public:
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;

  std::shared_ptr<Sprite> sprite() const { return sprite_; }
  /// nullptr draws nothing.
  void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }

  /// The sprite's quad in world units: local (0,0) its top-left, (1,0) top-right, (0,1)
  /// bottom-left, as DrawSpriteAffine takes it (after the world-to-screen matrix).
  Matrix2D SpriteToWorld() const;
  /// World-space axis-aligned bounds of the drawn quad (zero size without a sprite).
  Rect bounds() const;

  void Draw(RenderContext& ctx) override;
  void DrawInCanvas(RenderContext& ctx) override;

 private:
  std::shared_ptr<Sprite> sprite_;
};

}  // namespace Engine
