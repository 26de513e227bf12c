/*
 * Fits its object over the main camera's world rectangle at start and again in each late update.
 * Fit writes the scale or position only when it differs from the wanted one.
 */
#include "utility/CoverView.hpp"

#include <algorithm>

#include "engine/content/Registry.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Camera.hpp"

namespace Swatfall::Utility {

void CoverView::Start() { Fit(); }

// A window can change size at any frame; the fit is cheap and moves nothing when in place.
void CoverView::LateUpdate() { Fit(); }

void CoverView::Fit() {
  const Engine::Camera* camera = Engine::Camera::main(runtime());
  // Written as a negated test so that a NaN size is refused along with zero and negative ones,
  // before the divisions below.
  if (!camera || !(size.x > 0.0f && size.y > 0.0f)) return;
  const Engine::Rect view = camera->worldRect();
  // The larger ratio covers both axes: a 10 by 20 view at the default size and margin gives
  // max(0.89, 1) * 1.08 = 1.08.
  const float scale = std::max(view.width / size.x, view.height / size.y) * (1.0f + 2.0f * margin);
  const Engine::Vector3 s = transform().localScale();
  if (s.x != scale || s.y != scale) transform().SetLocalScale({scale, scale, 1.0f});
  const Engine::Vector3 at = transform().position();
  const Engine::Vector2 centre{view.x + view.width * 0.5f, view.y + view.height * 0.5f};
  if (at.x != centre.x || at.y != centre.y) transform().SetPosition({centre.x, centre.y, at.z});
}

ENGINE_REGISTER(CoverView) {
  type.Field("size", &CoverView::size);
  type.Field("margin", &CoverView::margin);
}

}  // namespace Swatfall::Utility
