#pragma once
// A pressable control: a tap (press and release over it, with no drag taking over) while it is
// interactable raises onClick once.
#include "engine/core/Math.hpp"
#include "engine/time/EventList.hpp"
#include "engine/ui/Selectable.hpp"

namespace Engine {

class Button : public Selectable {
 public:
  EventList onClick;
  /// A tap while the button is not interactable (a locked level, say): lets the screen answer
  /// a refused press. Empty by default, so such a tap does nothing.
  EventList onRefusedClick;
  /// Scale of the button while it is held (1 leaves it alone; 0.95 gives a small squeeze).
  float pressedScale = 1.0f;

  void OnPointerClick(PointerEventData&) override;
  /// What a tap does: onClick when interactable (the automation driver calls it too).
  void Press();

 protected:
  void OnPressedChanged(bool pressed) override;

 private:
  Vector3 restScale_{1.0f, 1.0f, 1.0f};
  bool scaled_ = false;
};

}  // namespace Engine
