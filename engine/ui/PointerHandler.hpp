#pragma once
// What the UI input system tells the components that react to the pointer (Button, Slider,
// Toggle, ScrollRect). A component implements IPointerHandler and says which events it takes;
// the press goes to the nearest taker of presses above the touched graphic, the drag to the
// nearest taker of drags (they may differ: a button inside a scroll list).
#include "engine/core/Math.hpp"

namespace Engine {

struct PointerEventData {
  /// Pointer position now, in screen pixels (origin lower-left) and in world units.
  Vector2 screenPosition;
  Vector2 worldPosition;
  /// Where the press began, in world units.
  Vector2 pressWorldPosition;
  /// World movement since the last event.
  Vector2 worldDelta;
  /// True once the drag threshold has been passed and a drag handler took over.
  bool dragging = false;
};

class IPointerHandler {
 public:
  virtual ~IPointerHandler() = default;

  /// Takes press, release and click.
  virtual bool HandlesPress() const { return false; }
  /// Takes drags.
  virtual bool HandlesDrag() const { return false; }
  /// False: the drag starts with the first movement (a slider), not after the threshold.
  virtual bool UsesDragThreshold() const { return true; }

  virtual void OnPointerDown(PointerEventData&) {}
  virtual void OnPointerUp(PointerEventData&) {}
  /// Released over the same handler it was pressed on, without a drag taking over.
  virtual void OnPointerClick(PointerEventData&) {}
  /// Sent to the drag handler at the press, before any drag (a scroll list stops gliding).
  virtual void OnInitializePotentialDrag(PointerEventData&) {}
  virtual void OnBeginDrag(PointerEventData&) {}
  virtual void OnDrag(PointerEventData&) {}
  virtual void OnEndDrag(PointerEventData&) {}
};

}  // namespace Engine
