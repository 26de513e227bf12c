/*
 * Keeps a value inside its range and mirrors it in the anchors of the fill and handle. Pointer
 * input runs through DragTo, which turns a world point into a 0..1 position on the track, then
 * through SetNormalizedValue and SetValue to Set, where code changes arrive too. Set is the one
 * place that raises onValueChanged; OnEnable settles the value without it.
 */
#include "engine/ui/Slider.hpp"

#include <cmath>

#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/RectTransform.hpp"

namespace Engine {

namespace {
void SetAnchorsX(RectTransform& rt, float minX, float maxX) {
  const Vector2 lo = rt.anchorMin(), hi = rt.anchorMax();
  // Written only when different, so the call in every LateUpdate leaves a settled rect alone; the
  // y anchors are kept.
  if (lo.x != minX) rt.SetAnchorMin({minX, lo.y});
  if (hi.x != maxX) rt.SetAnchorMax({maxX, hi.y});
}
}  // namespace

float Slider::Clamped(float v) const {
  // NaN would pass through std::clamp and never equal value_, so each Set would count as a change.
  if (std::isnan(v)) v = minValue;
  // std::clamp needs its bounds in order, and minValue may be the larger one.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
  v = Clamped(v);
  if (v == value_) return;
  value_ = v;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke();
}

float Slider::normalizedValue() const {
  if (maxValue == minValue) return 0.0f;
  // Works for a reversed range too: from 10 down to 0, a value of 7.5 gives -2.5 / -10 = 0.25.
  return Mathf::Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * Mathf::Clamp01(t)); }

void Slider::OnEnable() {
  // The range may have been authored after the value: settle it quietly.
  value_ = Clamped(value_);
  UpdateVisuals();
  Selectable::OnEnable();
}

void Slider::LateUpdate() {
  UpdateVisuals();
  Selectable::LateUpdate();
}

void Slider::UpdateVisuals() {
  const float t = normalizedValue();
  if (RectTransform* fill = fillRect.get()) SetAnchorsX(*fill, 0.0f, t);
  if (RectTransform* handle = handleRect.get()) SetAnchorsX(*handle, t, t);
}

const RectTransform* Slider::Track() const {
  for (const RectTransform* part : {handleRect.get(), fillRect.get()})
    if (part && part->parent() && part->parent()->isRect())
      return static_cast<const RectTransform*>(part->parent());
  return transform().isRect() ? static_cast<const RectTransform*>(&transform()) : nullptr;
}

void Slider::DragTo(Vector2 world) {
  const RectTransform* track = Track();
  if (!track || !IsInteractable()) return;
  const Rect r = track->rect();
  // Written as a negation so that a NaN width is turned away along with zero, before the division
  // below.
  if (!(r.width > 0.0f)) return;
  const Vector2 local = track->InverseTransformPoint(world);
  // With r.x = -100 and a width of 200, a local x of 50 gives 150 / 200 = 0.75.
  SetNormalizedValue((local.x - r.x) / r.width);
}

void Slider::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  DragTo(e.worldPosition);
}

void Slider::OnDrag(PointerEventData& e) { DragTo(e.worldPosition); }

ENGINE_REGISTER(Slider) {
  type.Base("Selectable");
  type.Field("fillRect", &Slider::fillRect);
  type.Field("handleRect", &Slider::handleRect);
  type.Field("minValue", &Slider::minValue);
  type.Field("maxValue", &Slider::maxValue);
  type.Field("wholeNumbers", &Slider::wholeNumbers);
  // Content and copies set the value quietly; code calls SetValue.
  type.Property("value", &Slider::value, &Slider::SetValueWithoutNotify);
  type.Field("onValueChanged", &Slider::onValueChanged);
  type.Method("SetValue", &Slider::SetValue);
}

}  // namespace Engine
