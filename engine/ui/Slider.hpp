#pragma once
// A value between minValue and maxValue, set by dragging along the x axis of its track (the
// rect holding the handle, else the fill's, else its own) or by code. The fill's anchorMax.x
// and the handle's anchors follow the normalised value.
#include "engine/core/Object.hpp"
#include "engine/time/EventList.hpp"
#include "engine/ui/Selectable.hpp"

namespace Engine {

class RectTransform;

class Slider : public Selectable {
 public:
  Ref<RectTransform> fillRect;
  Ref<RectTransform> handleRect;
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  /// Raised on every change of the value, also when set by code (SetValue); not by
  /// SetValueWithoutNotify.
  EventList onValueChanged;

  float value() const { return value_; }
  /// Clamped to the range and rounded with wholeNumbers; raises onValueChanged when it changes.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  /// 0..1 across the range.
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  void OnEnable() override;
  void LateUpdate() override;

  bool HandlesDrag() const override { return true; }
  bool UsesDragThreshold() const override { return false; }
  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;

 private:
  void Set(float v, bool notify);
  float Clamped(float v) const;
  void UpdateVisuals();
  void DragTo(Vector2 world);
  const RectTransform* Track() const;
  float value_ = 0.0f;
};

}  // namespace Engine
