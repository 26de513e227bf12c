#pragma once
// A transform laid out inside its parent's rectangle: anchors (fractions of the parent's
// rectangle), the pivot (fraction of its own), the anchored position (pivot relative to the
// anchor reference point) and the size delta (size beyond the anchors' span). The resulting
// local position is kept in the Transform, so world matrices work the same for UI and sprites.
#include "engine/core/Transform.hpp"

namespace Engine {

class RectTransform final : public Transform {
 public:
  Vector2 anchorMin() const { return anchorMin_; }
  Vector2 anchorMax() const { return anchorMax_; }
  Vector2 pivot() const { return pivot_; }
  Vector2 anchoredPosition() const;
  Vector2 sizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetPivot(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  void SetSizeDelta(Vector2 v);
  /// Lower-left and upper-right corners relative to the anchors.
  Vector2 offsetMin() const;
  Vector2 offsetMax() const;
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);
  /// Sets the size along one axis (0 = x, 1 = y) keeping the anchors.
  void SetSizeWithCurrentAnchors(int axis, float size);

  /// The rectangle in local space, relative to the pivot.
  Rect rect() const;
  /// The four corners in world space: lower-left, upper-left, upper-right, lower-right.
  void GetWorldCorners(Vector2 out[4]) const;

  void SetLocalPosition(Vector3 p) override;
  void CopyFrom(const Transform& o) override;
  bool isRect() const override { return true; }
  /// The size the root uses when it has no rect parent (the canvas sets it).
  void SetRootSize(Vector2 size) { SetSizeDelta(size); }

 protected:
  void UpdateLocalMatrix() const override;

 private:
  Rect ParentRect() const;
  void Relayout();
  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_{};
  Vector2 sizeDelta_{100, 100};
};

}  // namespace Engine
