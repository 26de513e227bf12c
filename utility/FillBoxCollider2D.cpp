/*
 * Fits an object's box colliders to its rectangle, at Start unless initOnStart is off, or whenever
 * Init is called.
 */
#include "utility/FillBoxCollider2D.hpp"

#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/physics/BoxCollider2D.hpp"

namespace Swatfall::Utility {

void FillBoxCollider2D::Start() {
  if (initOnStart) Init();
}

// Measures the rectangle once per call, so a later resize needs another call. A 200 by 100
// rectangle with ratios 0.5 and 1 gives boxes of 100 by 100.
void FillBoxCollider2D::Init() {
  const auto* rect = dynamic_cast<const Engine::RectTransform*>(&transform());
  if (!rect) return;
  const Engine::Rect r = rect->rect();
  for (const auto& c : gameObject().components())
    if (auto* box = dynamic_cast<Engine::BoxCollider2D*>(c.get()); box && !box->destroyed())
      box->SetSize({r.width * widthFillRatio, r.height * heightFillRatio});
}

ENGINE_REGISTER(FillBoxCollider2D) {
  type.Field("widthFillRatio", &FillBoxCollider2D::widthFillRatio);
  type.Field("heightFillRatio", &FillBoxCollider2D::heightFillRatio);
  type.Field("initOnStart", &FillBoxCollider2D::initOnStart);
  type.Method("Init", &FillBoxCollider2D::Init);
}

}  // namespace Swatfall::Utility
