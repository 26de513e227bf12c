/*
 * Draws a label from a cached texture. SetText only marks the cache stale; the next DrawGraphic
 * builds a style from the canvas scale and the rect, and TextureFor rasterises again if the text,
 * style or renderer differs. The object's own scale is kept out of the style and applied to the
 * finished texture, so animating it evenly does not rasterise anew on each frame.
 */
#include "engine/ui/Text.hpp"

#include <cmath>

#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/backend/Graphics.hpp"
#include "engine/ui/UiGeometry.hpp"

namespace Engine {

namespace {
TextAlign AlignOf(TextAnchor a) {
  const float x = AnchorX(a);
  return x < 0.25f ? TextAlign::Left : x > 0.75f ? TextAlign::Right : TextAlign::Center;
}
}  // namespace

void Text::SetText(const std::string& value) {
  if (value == text_) return;
  text_ = value;
  textureStale_ = true;
}

TextStyle Text::StyleFor(float pixelsPerUnit, float rectWidthPx) const {
  TextStyle s;
  s.face = fontStyle == FontStyle::Bold ? FontFace::Bold : FontFace::Regular;
  // A font size of 32 at 1.5 pixels per unit gives 48; the lower bound turns a zero or negative
  // size into 1.
  s.sizePx = std::clamp(static_cast<int>(std::lround(static_cast<float>(fontSize) * pixelsPerUnit)), 1, 2000);
  // Zero stands for no wrapping, so a very narrow rect is held at 1 to keep it from switching
  // wrapping off.
  s.wrapWidth = horizontalOverflow == HorizontalWrapMode::Wrap
                    ? std::max(1, static_cast<int>(std::floor(rectWidthPx)))
                    : 0;
  s.align = AlignOf(alignment);
  s.lineSpacing = lineSpacing;
  return s;
}

// Gives the same style as DrawGraphic does when the object's own scale is 1.
TextStyle Text::StyleOnScreen(float canvasToPixels) const {
  const RectTransform* rt = rectTransform();
  return StyleFor(canvasToPixels, rt ? rt->rect().width * canvasToPixels : 0.0f);
}

const TextTexture* Text::TextureFor(Graphics& g, const TextStyle& style) {
  // The cached texture is empty once its renderer is gone, so a new Graphics re-rasterises.
  // A failed text is not retried every frame: only when the text or the style changes.
  const bool usable = textureGraphics_ == &g && (texture_ ? texture_->sdlTexture() != nullptr : failed_);
  if (!usable || textureStale_ || !(style == textureStyle_)) {
    std::string error;
    texture_ = g.text().Get(text_, style, &error);
    textureStyle_ = style;
    textureGraphics_ = &g;
    textureStale_ = false;
    failed_ = !texture_;
    // Logged once for the life of the component, even if a later text fails as well.
    if (!texture_ && !errorLogged_) {
      Log::Error("Text on \"" + gameObject().Path() + "\": " + error);
      errorLogged_ = true;
    }
  }
  return texture_.get();
}

void Text::DrawGraphic(UiDrawContext& ctx) {
  RectTransform* rt = rectTransform();
  if (!rt || text_.empty()) {
    renderedSize_ = {};
    return;
  }
  const Rect r = rt->rect();
  const Matrix2D m = ctx.worldToViewport * rt->localToWorld();
  // Rasterised at the canvas's scale; the object's own scale (an animation) only scales the copy.
  const float canvasPx = std::max(ctx.canvasToPixels, 1e-4f);
  // What is left after the canvas scale: at 2 pixels per unit, an object scaled by 1.5 has a
  // ScaleY of 3, so extra is 1.5. Differences under 1% snap to 1.
  float extra = UiGeometry::ScaleY(m) / canvasPx;
  if (std::fabs(extra - 1.0f) < 0.01f) extra = 1.0f;
  // Stops a zero or NaN scale before the division below; renderedSize_ keeps its last value.
  if (!(extra > 0.0f)) return;
  // Dividing by extra takes the object's scale out of the wrap width, so line breaks hold still
  // during an even scaling. A 300 unit rect with ScaleX 3 and extra 1.5 wraps at 600 pixels, the
  // same as at rest on a canvas scale of 2.
  const TextStyle style = StyleFor(canvasPx, r.width * UiGeometry::ScaleX(m) / extra);
  const TextTexture* tex = TextureFor(ctx.graphics, style);
  if (!tex || tex->width() == 0) {
    renderedSize_ = {};
    return;
  }
  // Set before the alpha test, so fully transparent text still reports its size.
  renderedSize_ = tex->size() / canvasPx;
  const Color c = DrawColor(ctx);
  if (c.a <= 0.0f) return;
  const Rect box = UiGeometry::Bounds(m, r);
  const float w = static_cast<float>(tex->width()) * extra, h = static_cast<float>(tex->height()) * extra;
  // The free space is shared out by the anchor: a 300 pixel text in a box 400 wide at x 100, with
  // an anchor of 0.5, starts at 150. Text larger than the box spills over by the same rule.
  const Vector2 topLeft{box.x + (box.width - w) * AnchorX(alignment),
                        box.y + (box.height - h) * AnchorYFromTop(alignment)};
  ctx.graphics.DrawText(*tex, topLeft, c, extra);
}

ENGINE_REGISTER(Text) {
  RegisterEnum<TextAnchor>("TextAnchor", {{"UpperLeft", 0},
                                          {"UpperCenter", 1},
                                          {"UpperRight", 2},
                                          {"MiddleLeft", 3},
                                          {"MiddleCenter", 4},
                                          {"MiddleRight", 5},
                                          {"LowerLeft", 6},
                                          {"LowerCenter", 7},
                                          {"LowerRight", 8}});
  RegisterEnum<FontStyle>("FontStyle", {{"Normal", 0}, {"Bold", 1}});
  RegisterEnum<HorizontalWrapMode>("HorizontalWrapMode", {{"Wrap", 0}, {"Overflow", 1}});
  type.Base("Graphic");
  // Goes through SetText, so text set by property also marks the texture stale.
  type.Property("text", &Text::text, &Text::SetText);
  type.Field("fontSize", &Text::fontSize);
  type.Field("alignment", &Text::alignment);
  type.Field("fontStyle", &Text::fontStyle);
  type.Field("horizontalOverflow", &Text::horizontalOverflow);
  type.Field("lineSpacing", &Text::lineSpacing);
}

}  // namespace Engine
