/*
 * Turns taps into one of two events depending on whether the button can be used, and squeezes its
 * scale while it is held.
 */
#include "engine/ui/Button.hpp"

#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"

namespace Engine {

void Button::OnPointerClick(PointerEventData&) {
  if (IsInteractable())
    onClick.Invoke();
  else
    onRefusedClick.Invoke();
}

void Button::Press() {
  if (IsInteractable()) onClick.Invoke();
}

void Button::OnPressedChanged(bool pressed) {
  // The scale is saved at the press, so a button resting at 2 with pressedScale 0.95 goes to 1.9
  // and back.
  if (pressed && pressedScale != 1.0f) {
    restScale_ = transform().localScale();
    transform().SetLocalScale({restScale_.x * pressedScale, restScale_.y * pressedScale, restScale_.z});
    scaled_ = true;
  } else if (!pressed && scaled_) {
    // Depends on scaled_, not pressedScale, so changing pressedScale mid-hold still restores the
    // size.
    transform().SetLocalScale(restScale_);
    scaled_ = false;
  }
}

ENGINE_REGISTER(Button) {
  type.Base("Selectable");
  type.Field("onClick", &Button::onClick);
  type.Field("onRefusedClick", &Button::onRefusedClick);
  type.Field("pressedScale", &Button::pressedScale);
  type.Method("Press", &Button::Press);
}

}  // namespace Engine
