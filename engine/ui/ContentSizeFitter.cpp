/*
 * Resizes a rect to its layout group's preferred size, on the axes set to PreferredSize.
 */
#include "engine/ui/ContentSizeFitter.hpp"

#include <cmath>

#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/ui/LayoutGroup.hpp"

namespace Engine {

// A current layout means the size still holds. With no enabled group, Fit is reached but returns
// without changes.
void ContentSizeFitter::LateUpdate() {
  if (const LayoutGroup* group = GetComponent<LayoutGroup>();
      group && group->enabled() && group->LayoutIsCurrent())
    return;
  Fit();
}

void ContentSizeFitter::Fit() {
  if (!transform().isRect()) return;
  const LayoutGroup* group = GetComponent<LayoutGroup>();
  if (!group || !group->enabled()) return;
  auto& rt = static_cast<RectTransform&>(transform());
  // Both axes work from sizes read before either is changed. Differences up to 0.0001 are ignored,
  // so rounding does not cause a resize each frame.
  const Vector2 want = group->PreferredSize();
  const Rect r = rt.rect();
  if (horizontalFit == FitMode::PreferredSize && std::fabs(r.width - want.x) > 1e-4f)
    rt.SetSizeWithCurrentAnchors(0, want.x);
  if (verticalFit == FitMode::PreferredSize && std::fabs(r.height - want.y) > 1e-4f)
    rt.SetSizeWithCurrentAnchors(1, want.y);
}

ENGINE_REGISTER(ContentSizeFitter) {
  RegisterEnum<FitMode>("FitMode", {{"Unconstrained", 0}, {"PreferredSize", 1}});
  type.Field("horizontalFit", &ContentSizeFitter::horizontalFit);
  type.Field("verticalFit", &ContentSizeFitter::verticalFit);
}

}  // namespace Engine
