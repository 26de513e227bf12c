/*
 * Moves a content panel by drag, glide and spring, measuring in the space of the content's parent.
 * OnBeginDrag records where pointer and content start, and OnDrag places the content from those
 * two points. LateUpdate measures velocity_ during a drag and, once it is over, uses it to glide,
 * spring back or clamp. CalculateOffset gives both paths the correction at the edges, and their
 * moves end in SetContentPosition, which honours the axis flags and raises onValueChanged.
 */
#include "engine/ui/ScrollRect.hpp"

#include <cmath>

#include "engine/content/Registry.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/ui/ContentSizeFitter.hpp"
#include "engine/ui/LayoutGroup.hpp"

namespace Engine {

namespace {
float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// How far an elastic panel goes when pulled `overStretch` past its edge.
float RubberDelta(float overStretch, float viewSize) {
  // Guards the division below; an empty view allows no stretch.
  if (!(viewSize > 0.0f)) return 0.0f;
  // The result grows ever more slowly and stays below viewSize: in a view of 400, a pull of 100
  // gives about 48.
  return (1.0f - 1.0f / (std::fabs(overStretch) * 0.55f / viewSize + 1.0f)) * viewSize *
         (overStretch < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards `target` that reaches it in about `smoothTime`.
float SmoothDamp(float current, float target, float& speed, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  // Approximates exp(-x) and stays between 0 and 1 for any positive step, so a long frame cannot
  // make the spring blow up.
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (speed + omega * change) * dt;
  speed = (speed - omega * temp) * decay;
  float out = target + (change + temp) * decay;
  // True when the step reached or passed the target from either side; it lands there and stops
  // instead of swinging back.
  if ((target - current > 0.0f) == (out > target)) {
    out = target;
    speed = 0.0f;
  }
  return out;
}

// The content's own layout runs in its LateUpdate, after this one (it is a child): size it first,
// so the clamp never sees the empty rect of a list not yet laid out (which would throw away an
// authored or coded scroll position in the first frame).
void LayOutContent(RectTransform& c) {
  GameObject& go = c.gameObject();
  if (!go.activeInHierarchy()) return;
  // An enabled group takes precedence; the fitter is called directly only when there is none.
  if (auto* group = go.GetComponent<LayoutGroup>(); group && group->enabled())
    group->SetLayout();
  else if (auto* fitter = go.GetComponent<ContentSizeFitter>(); fitter && fitter->enabled())
    fitter->Fit();
}

void CornersIn(const RectTransform& rt, const Transform* space, Vector2& lo, Vector2& hi) {
  Vector2 corners[4];
  rt.GetWorldCorners(corners);
  // Starting from a real corner keeps the origin out of the box. A rotated rect yields its
  // axis-aligned bounding box.
  lo = hi = space ? space->InverseTransformPoint(corners[0]) : corners[0];
  for (const Vector2& c : corners) {
    const Vector2 p = space ? space->InverseTransformPoint(c) : c;
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
  }
}
}  // namespace

const RectTransform* ScrollRect::View() const {
  if (const RectTransform* v = viewport.get()) return v;
  return transform().isRect() ? static_cast<const RectTransform*>(&transform()) : nullptr;
}

Vector2 ScrollRect::ParentLocal(Vector2 world) const {
  const Transform* parent = content ? content->parent() : nullptr;
  return parent ? parent->InverseTransformPoint(world) : world;
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
  Bounds b;
  if (const RectTransform* v = View(); v && content) CornersIn(*v, content->parent(), b.min, b.max);
  return b;
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
  Bounds b;
  if (!content) return b;
  CornersIn(*content, content->parent(), b.min, b.max);
  // Content smaller than the view is treated as view-sized about its pivot.
  const Bounds view = ViewBounds();
  const Vector2 pivot = content->pivot();
  for (int axis = 0; axis < 2; ++axis) {
    const float excess = At(view.size(), axis) - At(b.size(), axis);
    if (excess <= 0.0f) continue;
    // The pivot decides which side grows: content at 300..400 in a view of 0..400 has an excess of
    // 300, so pivot 1 moves the centre from 350 to 200 and the bounds become 0..400, top edge
    // kept.
    const float centre = (At(b.min, axis) + At(b.max, axis)) * 0.5f - excess * (At(pivot, axis) - 0.5f);
    At(b.min, axis) = centre - At(view.size(), axis) * 0.5f;
    At(b.max, axis) = centre + At(view.size(), axis) * 0.5f;
  }
  return b;
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset;
  if (movementType == ScrollMovementType::Unrestricted || !content) return offset;
  const Bounds view = ViewBounds();
  Bounds c = ContentBounds();
  // Shifting the bounds tests a move before it is made.
  c.min += delta;
  c.max += delta;
  // Positive: a gap between the view's edge and the content's on that side.
  const float left = At(view.min, 0) - At(c.min, 0), right = At(view.max, 0) - At(c.max, 0);
  const float bottom = At(view.min, 1) - At(c.min, 1), top = At(view.max, 1) - At(c.max, 1);
  // The left and the top edges win, so short content sits at the top left.
  if (horizontal) {
    // With the view starting at 0 and the content at 50, left is -50, which is exactly the move
    // that closes the gap. The 0.001 tolerance keeps rounding noise from counting as a gap.
    if (left < -0.001f)
      offset.x = left;
    else if (right > 0.001f)
      offset.x = right;
  }
  if (vertical) {
    if (top > 0.001f)
      offset.y = top;
    else if (bottom < -0.001f)
      offset.y = bottom;
  }
  return offset;
}

void ScrollRect::SetContentPosition(Vector2 position) {
  RectTransform* c = content.get();
  if (!c) return;
  const Vector2 now = c->anchoredPosition();
  // A locked axis keeps its current value, so callers may pass a full position.
  if (!horizontal) position.x = now.x;
  if (!vertical) position.y = now.y;
  // Listeners hear only of real changes, and are called after the content has moved.
  if (position == now) return;
  c->SetAnchoredPosition(position);
  onValueChanged.Invoke();
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  if (!content) return;
  dragging_ = true;
  velocity_ = {};
  pointerStart_ = ParentLocal(e.worldPosition);
  contentStart_ = content->anchoredPosition();
}

void ScrollRect::OnDrag(PointerEventData& e) {
  if (!dragging_ || !content) return;
  // Measured from the start of the drag, not from the last event, so corrections at the edges do
  // not add up and the content stays under the pointer.
  Vector2 position = contentStart_ + (ParentLocal(e.worldPosition) - pointerStart_);
  // The bounds describe the content where it is now, so the candidate position is passed as a
  // difference from that.
  const Vector2 offset = CalculateOffset(position - content->anchoredPosition());
  // This puts the content back at the edge; for Elastic, the loop below then lets it out again by
  // the damped part of the pull.
  position += offset;
  if (movementType == ScrollMovementType::Elastic) {
    const Vector2 viewSize = ViewBounds().size();
    for (int axis = 0; axis < 2; ++axis)
      if (At(offset, axis) != 0.0f) At(position, axis) -= RubberDelta(At(offset, axis), At(viewSize, axis));
  }
  SetContentPosition(position);
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.get();
  if (!c) return;
  LayOutContent(*c);
  const float dt = time().unscaledDeltaTime();
  const Vector2 offset = CalculateOffset({});
  // A zero dt skips the step. A non-zero offset is enough to enter it, so content left out of
  // bounds by a resize or by code is brought back even at rest.
  if (!dragging_ && dt > 0.0f && (offset != Vector2{} || velocity_ != Vector2{})) {
    Vector2 position = c->anchoredPosition();
    for (int axis = 0; axis < 2; ++axis) {
      float& speed = At(velocity_, axis);
      if (!Moves(axis)) {
        speed = 0.0f;
      } else if (movementType == ScrollMovementType::Elastic && At(offset, axis) != 0.0f) {
        At(position, axis) =
            SmoothDamp(At(position, axis), At(position, axis) + At(offset, axis), speed, elasticity, dt);
        if (std::fabs(speed) < 1.0f) speed = 0.0f;
      } else if (inertia) {
        // Raising the rate to dt makes the decay independent of the frame rate: at 0.135, a speed
        // of 1000 falls to 135 after one second however many frames that took.
        speed *= std::pow(Mathf::Clamp01(decelerationRate), dt);
        // The decay alone would never reach zero, so a crawl is cut off here.
        if (std::fabs(speed) < 1.0f) speed = 0.0f;
        At(position, axis) += speed * dt;
      } else {
        speed = 0.0f;
      }
    }
    if (movementType == ScrollMovementType::Clamped) {
      // Checked again with the glide included, as the offset above was taken before it.
      const Vector2 back = CalculateOffset(position - c->anchoredPosition());
      position += back;
      // Stopped at an edge: the glide ends there.
      for (int axis = 0; axis < 2; ++axis)
        if (At(back, axis) != 0.0f) At(velocity_, axis) = 0.0f;
    }
    SetContentPosition(position);
  }
  if (dragging_ && inertia && dt > 0.0f && hasPrevious_) {
    // Taken from the content's actual movement, so code that moves it during the drag counts too.
    const Vector2 now = (c->anchoredPosition() - previousPosition_) / dt;
    // Blending smooths out uneven frames: at dt 0.02 the new speed weighs 0.2, from 0.1 on it
    // replaces the old. Holding still before release lets the speed fade.
    velocity_ = Vector2::Lerp(velocity_, now, std::min(1.0f, dt * 10.0f));
  }
  // Recorded outside drags as well, so the first frame of a drag has a position to compare with.
  previousPosition_ = c->anchoredPosition();
  hasPrevious_ = true;
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {};
  // Otherwise a move made while disabled could be read as one frame's speed afterwards.
  hasPrevious_ = false;
}

float ScrollRect::NormalizedPosition(int axis) const {
  const Bounds view = ViewBounds(), c = ContentBounds();
  const float hidden = At(c.size(), axis) - At(view.size(), axis);
  // Nothing is hidden, so there is no range to divide by; the answer is one end or the other.
  if (hidden <= 0.0f) return At(view.min, axis) > At(c.min, axis) ? 1.0f : 0.0f;
  // With content 1000 high, a view of 400 and the content's bottom 300 below the view's, this is
  // 300 / 600 = 0.5.
  return (At(view.min, axis) - At(c.min, axis)) / hidden;
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
  RectTransform* ct = content.get();
  if (!ct) return;
  const Bounds view = ViewBounds(), c = ContentBounds();
  const float hidden = At(c.size(), axis) - At(view.size(), axis);
  // The inverse of NormalizedPosition: with 600 hidden, a value of 1 puts the content's lower edge
  // 600 below the view's, so the tops meet.
  const float wantMin = At(view.min, axis) - value * hidden;
  Vector2 position = ct->anchoredPosition();
  const float moved = wantMin - At(c.min, axis);
  if (std::fabs(moved) < 0.001f) return;
  At(position, axis) += moved;
  // SetContentPosition would discard the move on a locked axis, so the flag is raised for that
  // call and then restored.
  const bool wasAllowed = Moves(axis);
  // Code may move an axis the player cannot drag.
  if (axis == 0)
    horizontal = true;
  else
    vertical = true;
  SetContentPosition(position);
  if (axis == 0)
    horizontal = wasAllowed;
  else
    vertical = wasAllowed;
  // A glide still running would carry the content away from the position just set.
  velocity_ = {};
}

float ScrollRect::verticalNormalizedPosition() const { return NormalizedPosition(1); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }
float ScrollRect::horizontalNormalizedPosition() const { return NormalizedPosition(0); }
void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }

ENGINE_REGISTER(ScrollRect) {
  // The numbers must follow the declaration order of ScrollMovementType, whose values are
  // implicit.
  RegisterEnum<ScrollMovementType>("ScrollMovementType",
                                   {{"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2}});
  type.Field("content", &ScrollRect::content);
  type.Field("viewport", &ScrollRect::viewport);
  type.Field("horizontal", &ScrollRect::horizontal);
  type.Field("vertical", &ScrollRect::vertical);
  type.Field("movementType", &ScrollRect::movementType);
  type.Field("elasticity", &ScrollRect::elasticity);
  type.Field("inertia", &ScrollRect::inertia);
  type.Field("decelerationRate", &ScrollRect::decelerationRate);
  type.Field("onValueChanged", &ScrollRect::onValueChanged);
  // Registered as a property because setting it has to move the content; there is no stored value.
  type.Property("verticalNormalizedPosition", &ScrollRect::verticalNormalizedPosition,
                &ScrollRect::SetVerticalNormalizedPosition);
  type.Property("horizontalNormalizedPosition", &ScrollRect::horizontalNormalizedPosition,
                &ScrollRect::SetHorizontalNormalizedPosition);
}

}  // namespace Engine
