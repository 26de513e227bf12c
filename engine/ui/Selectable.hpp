#pragma once
// Base of the controls the player presses (Button, Toggle, Slider): whether it reacts, and the
// colour transition of its target graphic (normal, pressed, disabled), applied at once. The
// colours multiply the graphic's own colour, so an authored tint is kept.
#include "engine/core/Object.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/PointerHandler.hpp"

namespace Engine {

class Selectable : public Component, public IPointerHandler {
 public:
  bool interactable = true;
  /// The graphic tinted by the transition; when unset, the Image on the same object.
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  /// Interactable, enabled, and no CanvasGroup above forbids it.
  bool IsInteractable() const;
  bool isPressed() const { return pressed_; }
  /// The graphic the transition tints (targetGraphic, else the Image on the object).
  Graphic* graphic() const;

  void OnEnable() override { UpdateTransition(); }
  void OnDisable() override;
  void LateUpdate() override { UpdateTransition(); }

  bool HandlesPress() const override { return true; }
  void OnPointerDown(PointerEventData&) override;
  void OnPointerUp(PointerEventData&) override;

 protected:
  /// Shows the current state on the target graphic.
  void UpdateTransition();
  virtual void OnPressedChanged(bool /*pressed*/) {}

 private:
  void SetPressed(bool on);
  bool pressed_ = false;
};

}  // namespace Engine
