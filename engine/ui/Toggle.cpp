/*
 * Stores an on/off state and mirrors it into the check graphic's enabled flag. Clicks and code
 * both go through Set, which ignores an unchanged state and updates the graphic before raising the
 * event.
 */
#include "engine/ui/Toggle.hpp"

#include "engine/content/Registry.hpp"

namespace Engine {

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::Set(bool on, bool notify) {
  if (on == isOn_) return;
  isOn_ = on;
  ShowState();
  if (notify) onValueChanged.Invoke();
}

void Toggle::ShowState() {
  if (Graphic* g = checkGraphic.get(); g && g->enabled() != isOn_) g->SetEnabled(isOn_);
}

void Toggle::OnEnable() {
  // Set skips an unchanged state, so the graphic's initial visibility has to be settled here.
  ShowState();
  Selectable::OnEnable();
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (IsInteractable()) SetIsOn(!isOn_);
}

ENGINE_REGISTER(Toggle) {
  type.Base("Selectable");
  type.Field("checkGraphic", &Toggle::checkGraphic);
  // Content and copies set the state quietly; code calls SetIsOn.
  type.Property("isOn", &Toggle::isOn, &Toggle::SetIsOnWithoutNotify);
  type.Field("onValueChanged", &Toggle::onValueChanged);
}

}  // namespace Engine
