/*
 * Computes how far a score pop-up must move to stay in view and applies that move. Each axis is
 * solved on its own by AxisShift, with the margin taken off the view and the rise added to the
 * label's top beforehand.
 */
#include "game/play/ScoreEffectPlacement.hpp"

#include <algorithm>

#include "engine/core/GameObjectCore.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/render/Camera.hpp"

namespace Swatfall::Game {

namespace {
// With a view of -9.85 to 9.85, a label from 9 to 11 gets -1.15. A label longer than the view has
// its middle put on the view's middle: 0 to 6 in -2 to 2 gets -3.
float AxisShift(float low, float high, float viewLow, float viewHigh) {
  if (high - low > viewHigh - viewLow) return (viewLow + viewHigh - low - high) * 0.5f;
  if (low < viewLow) return viewLow - low;
  if (high > viewHigh) return viewHigh - high;
  return 0.0f;
}

Engine::Rect WorldBounds(const Engine::RectTransform& rt) {
  Engine::Vector2 c[4];
  rt.GetWorldCorners(c);
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const auto& p : c) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

Engine::Vector2 ScoreEffectShift(const Engine::Rect& label, const Engine::Rect& view) {
  const float m = kScoreEffectMargin;
  return {AxisShift(label.x, label.xMax(), view.x + m, view.xMax() - m),
          AxisShift(label.y, label.yMax() + kScoreEffectRise, view.y + m, view.yMax() - m)};
}

// Call it once the effect stands at its spawn point, because the label's bounds are read where
// they are now. Depth is kept.
void KeepScoreEffectInView(Engine::GameObject& effect) {
  const Engine::Transform* label = effect.transform().Find("Canvas/Label");
  const Engine::Camera* camera = Engine::Camera::main(effect.runtime());
  if (!label || !label->isRect() || !camera) return;
  const Engine::Vector2 shift =
      ScoreEffectShift(WorldBounds(static_cast<const Engine::RectTransform&>(*label)), camera->worldRect());
  if (shift.x == 0.0f && shift.y == 0.0f) return;
  const Engine::Vector3 p = effect.transform().position();
  effect.transform().SetPosition({p.x + shift.x, p.y + shift.y, p.z});
}

}  // namespace Swatfall::Game
