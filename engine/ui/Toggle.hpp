#pragma once
// An on/off control: each tap flips isOn; the `graphic` (a check mark) is shown while on.
#include "engine/time/EventList.hpp"
#include "engine/ui/Selectable.hpp"

namespace Engine {

class Toggle : public Selectable {
 public:
  /// Enabled while on, disabled while off.
  Ref<Graphic> checkGraphic;
  /// Raised on every change of isOn, also when set by code.
  EventList onValueChanged;

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void OnEnable() override;
  void OnPointerClick(PointerEventData&) override;

 private:
  void Set(bool on, bool notify);
  void ShowState();
  bool isOn_ = true;
};

}  // namespace Engine
