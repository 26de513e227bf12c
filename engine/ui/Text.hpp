#pragma once
// A text label drawn inside its RectTransform. Rasterised at its size on screen (font size in
// canvas pixels times the canvas's scale) and kept until the text, the style or that size
// changes; an object scaled by an animation draws the same pixels scaled.
#include <memory>
#include <string>

#include "engine/render/backend/TextCache.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/UiTypes.hpp"

namespace Engine {

enum class FontStyle { Normal, Bold };
enum class HorizontalWrapMode { Wrap, Overflow };

class Text : public Graphic {
 public:
  /// Em size in canvas pixels.
  int fontSize = 32;
  TextAnchor alignment = TextAnchor::UpperLeft;
  FontStyle fontStyle = FontStyle::Normal;
  /// Wrap breaks lines at spaces to fit the rect's width; Overflow breaks only at '\n'.
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  float lineSpacing = 1.0f;

  const std::string& text() const { return text_; }
  /// Costs nothing when the text is unchanged.
  void SetText(const std::string& value);

  void DrawGraphic(UiDrawContext& ctx) override;
  /// The size of the text block in canvas pixels as it would be drawn now; {0, 0} before the
  /// first draw or when empty.
  Vector2 renderedSize() const { return renderedSize_; }
  /// The style it is rasterised in at rest (its own scale 1) on a canvas drawn at
  /// `canvasToPixels` screen pixels per canvas pixel: what a layout check measures.
  TextStyle StyleOnScreen(float canvasToPixels) const;

 private:
  TextStyle StyleFor(float pixelsPerUnit, float rectWidthPx) const;
  const TextTexture* TextureFor(Graphics& g, const TextStyle& style);

  std::string text_;
  std::shared_ptr<const TextTexture> texture_;
  TextStyle textureStyle_;
  const Graphics* textureGraphics_ = nullptr;
  bool textureStale_ = true;
  bool failed_ = false;
  bool errorLogged_ = false;
  Vector2 renderedSize_;
};

}  // namespace Engine
