#pragma once
// Base of the layout groups: they place their active RectTransform children inside their own
// rectangle (less the padding) every LateUpdate and again before the canvas draws them. A child
// is only moved when its place changed, so transform caches keep.
//
// Placed children get their anchors set to the parent's top-left corner (0, 1), as the layout
// measures from there.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/ui/UiTypes.hpp"

namespace Engine {

class RectTransform;

class LayoutGroup : public Component {
 public:
  RectOffset padding;
  /// Where the block of children sits when it is smaller than the space inside the padding.
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  void LateUpdate() override { SetLayout(); }
  /// Places the children now.
  virtual void SetLayout() = 0;
  /// The size the children need, padding included, in the group's local units.
  virtual Vector2 PreferredSize() const = 0;

 protected:
  /// The group's own rect transform; null (and nothing is laid out) on a plain Transform.
  RectTransform* rectTransform() const;
  /// Lets a ContentSizeFitter on the same object size the group first.
  void FitFirst();
  /// Active children with rect transforms, in order.
  std::vector<RectTransform*> LayoutChildren() const;
  /// Puts `child` with its top-left corner at `topLeft` (measured right and down from the
  /// group rect's top-left corner), resizing it to `size` on the axes asked.
  static void PlaceChild(RectTransform& child, Vector2 topLeft, Vector2 size, bool setWidth, bool setHeight);
};

/// Shared by the horizontal and vertical groups: children in a row or column.
class LinearLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0.0f;
  /// The group sets the children's size on that axis: across the line they fill the space
  /// (with childForceExpand) or keep their size; along the line, with childForceExpand, the
  /// space is shared equally.
  bool childControlWidth = false;
  bool childControlHeight = false;
  bool childForceExpandWidth = false;
  bool childForceExpandHeight = false;

  void SetLayout() override;
  Vector2 PreferredSize() const override;

 protected:
  explicit LinearLayoutGroup(int axis) : axis_(axis) {}

 private:
  int axis_;  // 0 horizontal, 1 vertical
};

}  // namespace Engine
