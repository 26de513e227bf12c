#pragma once
// A panel whose content is dragged inside a viewport, with inertia after release. Clamped
// movement (the default) keeps the content's edges from entering the viewport; Elastic lets the
// content stretch past them and springs it back; Unrestricted does neither. The content may be
// moved by code at any time (its anchored position is read afresh every frame). Times are
// unscaled, so the panel glides while the game is paused.
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/time/EventList.hpp"
#include "engine/ui/PointerHandler.hpp"

namespace Engine {

class RectTransform;

enum class ScrollMovementType { Unrestricted, Elastic, Clamped };

class ScrollRect : public Component, public IPointerHandler {
 public:
  /// The moved panel; a child of the viewport.
  Ref<RectTransform> content;
  /// The visible area; its own rect when unset.
  Ref<RectTransform> viewport;
  bool horizontal = false;
  bool vertical = true;
  ScrollMovementType movementType = ScrollMovementType::Clamped;
  /// Seconds the spring back takes (Elastic).
  float elasticity = 0.1f;
  bool inertia = true;
  /// Fraction of the speed left after one second of gliding.
  float decelerationRate = 0.135f;
  /// Raised whenever the content moves.
  EventList onValueChanged;

  /// 0 = bottom, 1 = top.
  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float v);
  /// 0 = left, 1 = right.
  float horizontalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float v);
  /// Canvas pixels per second.
  Vector2 velocity() const { return velocity_; }
  void StopMovement() { velocity_ = {}; }
  bool isDragging() const { return dragging_; }

  void LateUpdate() override;
  void OnDisable() override;

  bool HandlesDrag() const override { return true; }
  void OnInitializePotentialDrag(PointerEventData&) override { velocity_ = {}; }
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData&) override { dragging_ = false; }

 private:
  struct Bounds {
    Vector2 min, max;
    Vector2 size() const { return max - min; }
  };
  // All in the content's parent space, where its anchored position lives.
  const RectTransform* View() const;
  Vector2 ParentLocal(Vector2 world) const;
  Bounds ViewBounds() const;
  Bounds ContentBounds() const;
  /// How far the content, moved by `delta`, must move back to respect the bounds.
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentPosition(Vector2 position);
  float NormalizedPosition(int axis) const;
  void SetNormalizedPosition(float value, int axis);
  bool Moves(int axis) const { return axis == 0 ? horizontal : vertical; }

  Vector2 pointerStart_;
  Vector2 contentStart_;
  Vector2 velocity_;
  Vector2 previousPosition_;
  bool dragging_ = false;
  bool hasPrevious_ = false;
};

}  // namespace Engine
