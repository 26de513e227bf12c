/*
 * Keeps one pressed flag and turns the current state into a single tint. The tint is worked out
 * afresh on enable, on each change of the flag and in every LateUpdate, so a change to
 * interactable, a colour or a CanvasGroup shows up without anyone reporting it. Disabled wins over
 * pressed.
 */
#include "engine/ui/Selectable.hpp"

#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"

namespace Engine {

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::AllowsInteraction(gameObject());
}

Graphic* Selectable::graphic() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return GetComponent<Image>();
}

void Selectable::UpdateTransition() {
  Graphic* g = graphic();
  if (!g) return;
  g->SetTransitionTint(!IsInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor);
}

void Selectable::SetPressed(bool on) {
  if (pressed_ == on) return;
  pressed_ = on;
  OnPressedChanged(on);
  UpdateTransition();
}

// White goes on last because SetPressed may end in UpdateTransition, which would put a state
// colour back.
void Selectable::OnDisable() {
  SetPressed(false);
  if (Graphic* g = graphic()) g->SetTransitionTint(Color::White());
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (IsInteractable()) SetPressed(true);
}

// Not gated by IsInteractable, so a control switched off during a press is still released.
void Selectable::OnPointerUp(PointerEventData&) { SetPressed(false); }

ENGINE_REGISTER(Selectable) {
  type.Field("interactable", &Selectable::interactable);
  type.Field("targetGraphic", &Selectable::targetGraphic);
  type.Field("normalColor", &Selectable::normalColor);
  type.Field("pressedColor", &Selectable::pressedColor);
  type.Field("disabledColor", &Selectable::disabledColor);
}

}  // namespace Engine
