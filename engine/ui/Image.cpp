/*
 * Turns an image's settings into one backend draw call. DrawGraphic first drops whatever cannot
 * show, then builds the matrix from the rectangle to the viewport. Without a sprite it paints a
 * solid shape; with one it adjusts the rectangle to the sprite's proportions if asked and draws by
 * image type. CoversOpaquely reads the same state without drawing and answers whether the image
 * would fill a given view.
 */
#include "engine/ui/Image.hpp"

#include <array>

#include "engine/content/Registry.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/render/SpriteAsset.hpp"
#include "engine/render/backend/Graphics.hpp"
#include "engine/ui/UiGeometry.hpp"

namespace Engine {

namespace {
// A spriteless fill reveals part of the rectangle; radial fills need a sprite to cut.
Rect CropSolidFill(Rect r, FillMethod method, int origin, float amount) {
  // Origin 1 keeps the far end: a 200 wide rectangle at 0.25 becomes 50 wide, starting 150 from
  // the left. The radial methods match neither branch and keep the whole rectangle.
  if (method == FillMethod::Horizontal) {
    const float w = r.width * amount;
    return {origin == 1 ? r.xMax() - w : r.x, r.y, w, r.height};
  }
  if (method == FillMethod::Vertical) {
    const float h = r.height * amount;
    return {r.x, origin == 1 ? r.yMax() - h : r.y, r.width, h};
  }
  return r;
}
}  // namespace

// NaN compares false with everything, so it is turned into 0 before the clamp.
void Image::SetFillAmount(float amount) { fillAmount_ = Mathf::Clamp01(std::isnan(amount) ? 0.0f : amount); }

// Needs a sprite; DrawGraphic calls it only after the spriteless case has returned.
Rect Image::FittedRect(Rect r, bool cover) const {
  const Vector2 natural = sprite->naturalSize();
  // Written as a negation so that NaN is caught along with zero, before either is used in a
  // division.
  if (!(natural.x > 0.0f && natural.y > 0.0f)) return r;
  const float aspect = natural.x / natural.y;
  RectTransform* rt = rectTransform();
  const Vector2 pivot = rt ? rt->pivot() : Vector2{0.5f, 0.5f};
  // A square sprite in a 200 x 100 rectangle with a centred pivot: fitted, the width shrinks to
  // 100 and x moves by 50; covering, the height grows to 200 and y moves by -50.
  if ((r.width / r.height > aspect) != cover) {
    const float w = r.height * aspect;
    r.x += (r.width - w) * pivot.x;
    r.width = w;
  } else {
    const float h = r.width / aspect;
    r.y += (r.height - h) * pivot.y;
    r.height = h;
  }
  return r;
}

void Image::DrawSolid(UiDrawContext& ctx, const Matrix2D& m, Rect r, Color c) const {
  // An unturned rectangle is still a rectangle in the viewport and can be filled directly. A
  // turned one is sent as two triangles that share a diagonal.
  if (UiGeometry::IsAxisAligned(m)) {
    ctx.graphics.FillRect(UiGeometry::Bounds(m, r), c);
    return;
  }
  const std::array<Vertex, 4> v{
      Vertex{m.MultiplyPoint({r.x, r.y}), c, {}}, Vertex{m.MultiplyPoint({r.x, r.yMax()}), c, {}},
      Vertex{m.MultiplyPoint({r.xMax(), r.yMax()}), c, {}}, Vertex{m.MultiplyPoint({r.xMax(), r.y}), c, {}}};
  const std::array<int, 6> idx{0, 1, 2, 0, 2, 3};
  ctx.graphics.DrawGeometry(nullptr, v, idx);
}

void Image::DrawSliced(UiDrawContext& ctx, const Matrix2D& m, Rect r, Color c) const {
  // Nine-slicing has no rotated form in the backend: a turned panel is drawn unturned.
  const UiGeometry::Oriented o = UiGeometry::Orient(m, r);
  // The floor of 0.01 keeps a zero or negative multiplier out of the division below. A sprite at
  // 200 pixels per unit with multiplier 1 gets its borders at 100 / 200 = 0.5 of their pixel size,
  // times the matrix scale.
  const float ppu = sprite->pixelsPerUnit * std::max(pixelsPerUnitMultiplier, 0.01f);
  ctx.graphics.DrawSpriteNineSliced(*sprite, o.rect, c, 100.0f / ppu * UiGeometry::ScaleX(m));
}

bool Image::CoversOpaquely(const UiDrawContext& ctx, Rect view) const {
  const RectTransform* rt = rectTransform();
  // Any doubt answers false: a sprite may have clear pixels, and clipping may cut the rectangle.
  if (!rt || sprite || ctx.clipping || DrawColor(ctx).a < 1.0f) return false;
  if (type == ImageType::Filled && fillAmount_ < 1.0f) return false;
  const Matrix2D m = ctx.worldToViewport * rt->localToWorld();
  if (!UiGeometry::IsAxisAligned(m)) return false;
  // Half a pixel short of an edge still fills every pixel there.
  constexpr float kSlack = 0.5f;
  const Rect box = UiGeometry::Bounds(m, rt->rect());
  return box.x <= view.x + kSlack && box.y <= view.y + kSlack && box.xMax() >= view.xMax() - kSlack &&
         box.yMax() >= view.yMax() - kSlack;
}

void Image::DrawGraphic(UiDrawContext& ctx) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  const Color c = DrawColor(ctx);
  // Stops rectangles whose edges have crossed as well as empty ones, and NaN through the negation.
  if (!(r.width > 0.0f && r.height > 0.0f) || c.a <= 0.0f) return;
  if (type == ImageType::Filled && !(fillAmount_ > 0.0f)) return;
  const Matrix2D m = ctx.worldToViewport * rt->localToWorld();
  if (!sprite) {
    if (type == ImageType::Filled) r = CropSolidFill(r, fillMethod, fillOrigin, fillAmount_);
    DrawSolid(ctx, m, r, c);
    return;
  }
  // For a simple image covering wins when both flags are set. A filled image can only be fitted.
  if (envelopeAspect && type == ImageType::Simple)
    r = FittedRect(r, true);
  else if (preserveAspect && type != ImageType::Sliced)
    r = FittedRect(r);
  switch (type) {
    case ImageType::Sliced:
      // A sliced image whose sprite has no border is drawn as a simple one, stretched over the
      // rectangle.
      if (sprite->hasBorder()) {
        DrawSliced(ctx, m, r, c);
        break;
      }
      [[fallthrough]];
    case ImageType::Simple:
      ctx.graphics.DrawSpriteAffine(*sprite, m * UiGeometry::UnitToRect(r), c);
      break;
    case ImageType::Filled: {
      const UiGeometry::Oriented o = UiGeometry::Orient(m, r);
      const SpriteFill fill{fillMethod, fillOrigin, fillClockwise, fillAmount_};
      ctx.graphics.DrawSpriteFilled(*sprite, o.rect, fill, c, o.angle, {0.5f, 0.5f});
      break;
    }
  }
}

ENGINE_REGISTER(Image) {
  // These numbers must match the order of the enumerators in the header.
  RegisterEnum<ImageType>("ImageType", {{"Simple", 0}, {"Sliced", 1}, {"Filled", 2}});
  RegisterEnum<FillMethod>(
      "FillMethod",
      {{"Horizontal", 0}, {"Vertical", 1}, {"Radial90", 2}, {"Radial180", 3}, {"Radial360", 4}});
  type.Base("Graphic");
  type.Field("sprite", &Image::sprite);
  // "type" names the component itself in content, so the image type is authored as "imageType".
  type.Field("imageType", &Image::type);
  type.Field("fillMethod", &Image::fillMethod);
  type.Field("fillOrigin", &Image::fillOrigin);
  type.Field("fillClockwise", &Image::fillClockwise);
  // A property rather than a field, so values from content pass through the clamp as well.
  type.Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount);
  type.Field("preserveAspect", &Image::preserveAspect);
  type.Field("envelopeAspect", &Image::envelopeAspect);
  type.Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
}

}  // namespace Engine
