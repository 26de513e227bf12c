/*
 * Shared hit test and colour for drawn UI parts.
 */
#include "engine/ui/Graphic.hpp"

#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/RectTransform.hpp"

namespace Engine {

RectTransform* Graphic::rectTransform() const {
  Transform& t = transform();
  return t.isRect() ? static_cast<RectTransform*>(&t) : nullptr;
}

// Tests in the rect's local space, so its position and scale are accounted for.
bool Graphic::HitTest(Vector2 world) const {
  const RectTransform* rt = rectTransform();
  if (!rt) return false;
  return rt->rect().Contains(rt->InverseTransformPoint(world));
}

// A colour alpha of 0.8 with a white tint under a 0.5 group draws at 0.4.
Color Graphic::DrawColor(const UiDrawContext& ctx) const {
  Color c = color * tint_;
  c.a *= ctx.alpha;
  return c;
}

ENGINE_REGISTER(Graphic) {
  type.Field("color", &Graphic::color);
  type.Field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace Engine
