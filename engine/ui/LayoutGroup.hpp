#pragma once
// Base of the layout groups: they place their active RectTransform children inside their own
// rectangle (less the padding) in LateUpdate and again before the canvas draws them. A child
// is only moved when its place changed, so transform caches keep.
//
// Laying out is skipped while nothing it reads has changed: the group's settings, its
// ContentSizeFitter's, its own rect (its transform's version, which follows every parent), and
// its children (which, in what order, whether active, and their versions). A layout that moved
// something runs again at the next call, so that one that feeds on its own result (a fitter
// sizing the group from children it resized) settles exactly as laying out every frame would.
//
// Placed children get their anchors set to the parent's top-left corner (0, 1), as the layout
// measures from there.
#include <array>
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
  /// Places the children now, unless nothing the layout reads changed since a layout that
  /// moved nothing.
  void SetLayout();
  /// True while the last layout still holds: laying out again would move nothing.
  bool LayoutIsCurrent() const;
  /// The size the children need, padding included, in the group's local units.
  virtual Vector2 PreferredSize() const = 0;

 protected:
  static constexpr int kMaxSettings = 16;
  using Settings = std::array<float, kMaxSettings>;
  /// Places the children.
  virtual void ApplyLayout() = 0;
  /// Writes every field that shapes the layout from `at` on; returns the index after the last.
  virtual int WriteSettings(Settings& out, int at) const;
  /// The group's own rect transform; null (and nothing is laid out) on a plain Transform.
  RectTransform* rectTransform() const;
  /// Lets a ContentSizeFitter on the same object size the group first.
  void FitFirst();
  /// Active children with rect transforms, in order.
  std::vector<RectTransform*> LayoutChildren() const;
  /// Puts `child` with its top-left corner at `topLeft` (measured right and down from the
  /// group rect's top-left corner), resizing it to `size` on the axes asked.
  static void PlaceChild(RectTransform& child, Vector2 topLeft, Vector2 size, bool setWidth, bool setHeight);

 private:
  struct ChildMark {
    const GameObject* child;
    unsigned long long version;
    bool laidOut;  // active and not destroyed
    bool operator==(const ChildMark&) const = default;
  };
  Settings CurrentSettings() const;
  void Remember();
  bool remembered_ = false;
  unsigned long long selfVersion_ = 0;
  Settings settings_{};
  std::vector<ChildMark> children_;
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

  Vector2 PreferredSize() const override;

 protected:
  explicit LinearLayoutGroup(int axis) : axis_(axis) {}
  void ApplyLayout() override;
  int WriteSettings(Settings& out, int at) const override;

 private:
  int axis_;  // 0 horizontal, 1 vertical
};

}  // namespace Engine
