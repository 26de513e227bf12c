#pragma once
// Base of the UI parts that draw (Image, Text). A graphic is drawn by the Canvas above it, over
// its RectTransform, and is what the UI input system hits.
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace Engine {

class Graphics;
class RectTransform;

/// What the canvas hands each graphic while it draws its tree.
struct UiDrawContext {
  Graphics& graphics;
  /// World units to viewport pixels (y down).
  Matrix2D worldToViewport;
  /// Viewport pixels per canvas pixel for the canvas being drawn (its scale on screen).
  float canvasToPixels = 1.0f;
  /// Product of the CanvasGroup alphas above the graphic.
  float alpha = 1.0f;
  /// The current clip rect in viewport pixels, when a mask is active.
  bool clipping = false;
  Rect clip;
  /// Collecting the rasters a subtree will need: hidden objects and zero alphas count as shown.
  bool preparing = false;
};

class Graphic : public Component {
 public:
  Color color = Color::White();
  /// Takes touches (and blocks those meant for what lies below).
  bool raycastTarget = true;

  virtual void DrawGraphic(UiDrawContext& ctx) = 0;
  /// True when the world point lies inside the graphic's rectangle.
  virtual bool HitTest(Vector2 world) const;

  /// Null when the object has a plain Transform (nothing is drawn then).
  RectTransform* rectTransform() const;
  /// The colour a Selectable's transition multiplies in (white when none).
  void SetTransitionTint(Color tint) { tint_ = tint; }
  Color transitionTint() const { return tint_; }

 protected:
  /// color x transition tint x group alpha.
  Color DrawColor(const UiDrawContext& ctx) const;

 private:
  Color tint_ = Color::White();
};

}  // namespace Engine
