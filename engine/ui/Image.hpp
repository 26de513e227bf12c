#pragma once
// A sprite (or a plain colour rectangle when it has none) drawn over its RectTransform: stretched
// whole, nine-sliced by the sprite's border, or partly revealed by a fill.
#include <memory>

#include "engine/render/backend/RenderTypes.hpp"
#include "engine/render/backend/Sprite.hpp"
#include "engine/ui/Graphic.hpp"

namespace Engine {

enum class ImageType { Simple, Sliced, Filled };

class Image : public Graphic {
 public:
  std::shared_ptr<Sprite> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  /// See SpriteFill for what each origin means per method.
  int fillOrigin = 0;
  bool fillClockwise = true;
  /// Simple and filled images keep the sprite's shape, fitted inside the rect about its pivot.
  bool preserveAspect = false;
  /// A simple image keeps the sprite's shape and covers the whole rect instead, reaching past
  /// it about its pivot: a background that fits any screen without being stretched.
  bool envelopeAspect = false;
  /// Sliced borders are the sprite's border pixels at 100 pixels per unit, divided by this.
  float pixelsPerUnitMultiplier = 1.0f;

  float fillAmount() const { return fillAmount_; }
  /// Clamped to 0..1.
  void SetFillAmount(float amount);

  void DrawGraphic(UiDrawContext& ctx) override;
  /// Drawn now, this image would paint all of `view` (viewport pixels) opaquely: a plain
  /// colour at full opacity, unturned, unclipped, whose rect reaches past every edge.
  bool CoversOpaquely(const UiDrawContext& ctx, Rect view) const;

 private:
  /// The sprite's shape inside `r` (or, with `cover`, around it), placed about the pivot.
  Rect FittedRect(Rect r, bool cover = false) const;
  void DrawSolid(UiDrawContext& ctx, const Matrix2D& m, Rect r, Color c) const;
  void DrawSliced(UiDrawContext& ctx, const Matrix2D& m, Rect r, Color c) const;
  float fillAmount_ = 1.0f;
};

}  // namespace Engine
