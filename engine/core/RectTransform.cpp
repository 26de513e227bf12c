/*
 * Works out a rectangle from the parent's rectangle, the anchors and the size delta, and writes
 * the resulting pivot position into the inherited local position. Nothing computed is stored as
 * layout: setters change the layout fields and mark the transform, and UpdateLocalMatrix derives
 * the position again. Setters that can alter the rectangle go through Relayout, which also marks
 * the direct children.
 */
#include "engine/core/RectTransform.hpp"

namespace Engine {

Rect RectTransform::ParentRect() const {
  const Transform* p = parent();
  if (p && p->isRect()) return static_cast<const RectTransform*>(p)->rect();
  return {};
}

Rect RectTransform::rect() const {
  Rect pr = ParentRect();
  // With a parent 800 wide and x anchors 0.25 and 0.75 the span is 400; a size delta of 100 makes
  // 500, and pivot 0.5 puts the left edge at -250.
  Vector2 span{pr.width * (anchorMax_.x - anchorMin_.x), pr.height * (anchorMax_.y - anchorMin_.y)};
  Vector2 size = span + sizeDelta_;
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::anchoredPosition() const { return anchoredPosition_; }

void RectTransform::UpdateLocalMatrix() const {
  // Pivot position = anchor reference point (the anchors' span, weighted by the pivot) plus
  // the anchored position.
  Rect pr = ParentRect();
  Vector2 amin{pr.x + pr.width * anchorMin_.x, pr.y + pr.height * anchorMin_.y};
  Vector2 amax{pr.x + pr.width * anchorMax_.x, pr.y + pr.height * anchorMax_.y};
  Vector2 ref{amin.x + (amax.x - amin.x) * pivot_.x, amin.y + (amax.y - amin.y) * pivot_.y};
  Vector2 p = ref + anchoredPosition_;
  // The refresh is const but must store its result. Local x and y are overwritten here each time,
  // so a lasting move has to go into anchoredPosition_.
  auto* self = const_cast<RectTransform*>(this);
  self->localPosition_.x = p.x;
  self->localPosition_.y = p.y;
  Transform::UpdateLocalMatrix();
}

void RectTransform::SetLocalPosition(Vector3 p) {
  // Brings localPosition_ up to date first, since the move is measured from it: at local x 30 with
  // anchored x 10, asking for 50 gives anchored x 30. Layout leaves z alone, so z is stored
  // directly.
  UpdateLocalMatrix();
  anchoredPosition_ += Vector2{p.x - localPosition_.x, p.y - localPosition_.y};
  localPosition_.z = p.z;
  MarkChanged();
}

void RectTransform::Relayout() {
  MarkChanged();
  // Children laid out against this rectangle move too: bump them.
  for (size_t i = 0; i < childCount(); ++i) GetChild(i)->MarkChangedFromRuntime();
}

void RectTransform::SetAnchorMin(Vector2 v) {
  anchorMin_ = v;
  Relayout();
}
void RectTransform::SetAnchorMax(Vector2 v) {
  anchorMax_ = v;
  Relayout();
}
void RectTransform::SetPivot(Vector2 v) {
  pivot_ = v;
  Relayout();
}
void RectTransform::SetAnchoredPosition(Vector2 v) {
  // The rectangle is relative to the pivot and does not depend on this value, so children need no
  // new layout.
  anchoredPosition_ = v;
  MarkChanged();
}
void RectTransform::SetSizeDelta(Vector2 v) {
  sizeDelta_ = v;
  Relayout();
}

Vector2 RectTransform::offsetMin() const {
  Rect r = rect();
  Rect pr = ParentRect();
  Vector2 amin{pr.x + pr.width * anchorMin_.x, pr.y + pr.height * anchorMin_.y};
  const_cast<RectTransform*>(this)->UpdateLocalMatrix();
  return Vector2{localPosition_.x + r.x, localPosition_.y + r.y} - amin;
}

Vector2 RectTransform::offsetMax() const {
  Rect r = rect();
  Rect pr = ParentRect();
  Vector2 amax{pr.x + pr.width * anchorMax_.x, pr.y + pr.height * anchorMax_.y};
  const_cast<RectTransform*>(this)->UpdateLocalMatrix();
  return Vector2{localPosition_.x + r.xMax(), localPosition_.y + r.yMax()} - amax;
}

// Moves the lower-left corner and keeps the upper-right one still. With pivot 0.5 and d = 10 the
// size drops by 10 and the pivot moves by 5: the left edge shifts by 5 + 5, the right edge by 5 -
// 5.
void RectTransform::SetOffsetMin(Vector2 v) {
  Vector2 d = v - offsetMin();
  sizeDelta_ -= d;
  anchoredPosition_ += Vector2{d.x * (1.0f - pivot_.x), d.y * (1.0f - pivot_.y)};
  Relayout();
}

void RectTransform::SetOffsetMax(Vector2 v) {
  Vector2 d = v - offsetMax();
  sizeDelta_ += d;
  // Growth spreads around the pivot, so the pivot moves by its own fraction of d to hold the
  // lower-left corner.
  anchoredPosition_ += Vector2{d.x * pivot_.x, d.y * pivot_.y};
  Relayout();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
  Rect pr = ParentRect();
  float span =
      axis == 0 ? pr.width * (anchorMax_.x - anchorMin_.x) : pr.height * (anchorMax_.y - anchorMin_.y);
  // Stretched anchors can need a negative delta: size 300 over a span of 400 stores -100.
  if (axis == 0)
    sizeDelta_.x = size - span;
  else
    sizeDelta_.y = size - span;
  Relayout();
}

void RectTransform::GetWorldCorners(Vector2 out[4]) const {
  Rect r = rect();
  const Matrix2D& m = localToWorld();
  out[0] = m.MultiplyPoint({r.x, r.y});
  out[1] = m.MultiplyPoint({r.x, r.yMax()});
  out[2] = m.MultiplyPoint({r.xMax(), r.yMax()});
  out[3] = m.MultiplyPoint({r.xMax(), r.y});
}

void RectTransform::CopyFrom(const Transform& o) {
  Transform::CopyFrom(o);
  // A plain transform has no layout to give, so this one keeps its own anchors, pivot and sizes.
  if (o.isRect()) {
    const auto& r = static_cast<const RectTransform&>(o);
    anchorMin_ = r.anchorMin_;
    anchorMax_ = r.anchorMax_;
    pivot_ = r.pivot_;
    anchoredPosition_ = r.anchoredPosition_;
    sizeDelta_ = r.sizeDelta_;
  }
  Relayout();
}

}  // namespace Engine
