/*
 * Turns a partial sprite fill into geometry in the unit square, y up: a cropped rect for straight
 * fills and a triangle fan for radial ones. For a fan, SweepFor picks the centre and start angle,
 * and ExitPoint finds where the first and last rays meet the border. The square's corners between
 * those rays are then sorted in by how far along the sweep they lie.
 */
#include "engine/render/backend/FillGeometry.hpp"

#include <cmath>

namespace Engine {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kEps = 1e-5f;

struct Sweep {
  Vector2 centre;
  float start;  // radians, counter-clockwise from +x (y up)
  float span;   // the full sweep for amount 1
};

// Quarter and half turns begin at the inward direction plus or minus half the span, so the full
// sweep exactly covers the square. Clockwise from corner 0 that is 45 + 45 = 90 degrees, falling
// to 0.
Sweep SweepFor(FillMethod method, int origin, bool clockwise) {
  if (origin < 0 || origin > 3) origin = 0;
  // Clockwise on screen with y up is a decreasing angle.
  const float side = clockwise ? 1.0f : -1.0f;
  if (method == FillMethod::Radial90) {
    static constexpr Vector2 kCorners[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    static constexpr float kInward[] = {0.25f * kPi, -0.25f * kPi, -0.75f * kPi, 0.75f * kPi};
    return {kCorners[origin], kInward[origin] + side * 0.25f * kPi, 0.5f * kPi};
  }
  if (method == FillMethod::Radial180) {
    static constexpr Vector2 kEdges[] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
    static constexpr float kInward[] = {0.5f * kPi, 0.0f, -0.5f * kPi, kPi};
    return {kEdges[origin], kInward[origin] + side * 0.5f * kPi, kPi};
  }
  static constexpr float kStart[] = {-0.5f * kPi, 0.0f, 0.5f * kPi, kPi};
  return {{0.5f, 0.5f}, kStart[origin], 2.0f * kPi};
}

// Where a ray from a point inside the unit square leaves it.
Vector2 ExitPoint(Vector2 from, float angle) {
  Vector2 dir{std::cos(angle), std::sin(angle)};
  float t = 1e9f;
  // A component near zero is skipped: from x = 0 with dir.x about -4e-8, -from.x / dir.x would
  // give t = 0 and collapse the ray onto its start.
  if (dir.x > kEps) t = std::min(t, (1.0f - from.x) / dir.x);
  if (dir.x < -kEps) t = std::min(t, -from.x / dir.x);
  if (dir.y > kEps) t = std::min(t, (1.0f - from.y) / dir.y);
  if (dir.y < -kEps) t = std::min(t, -from.y / dir.y);
  return {Mathf::Clamp01(from.x + dir.x * t), Mathf::Clamp01(from.y + dir.y * t)};
}

float WrapPositive(float a) {
  a = std::fmod(a, 2.0f * kPi);
  return a < 0.0f ? a + 2.0f * kPi : a;
}

}  // namespace

Rect FillCrop(const SpriteFill& fill) {
  const float amount = Mathf::Clamp01(fill.amount);
  if (fill.method == FillMethod::Vertical) {
    return fill.origin == 1 ? Rect{0, 1.0f - amount, 1, amount} : Rect{0, 0, 1, amount};
  }
  return fill.origin == 1 ? Rect{1.0f - amount, 0, amount, 1} : Rect{0, 0, amount, 1};
}

FillFan RadialFillFan(const SpriteFill& fill) {
  FillFan fan;
  const float amount = Mathf::Clamp01(fill.amount);
  if (amount <= 0.0f) return fan;
  const Sweep sweep = SweepFor(fill.method, fill.origin, fill.clockwise);
  const float dirSign = fill.clockwise ? -1.0f : 1.0f;
  const float sweepAngle = sweep.span * amount;

  fan.points[fan.count++] = sweep.centre;
  fan.points[fan.count++] = ExitPoint(sweep.centre, sweep.start);

  // Corners strictly inside the sweep, in sweep order.
  struct Corner {
    Vector2 p;
    float along;
  };
  static constexpr Vector2 kSquare[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  Corner inside[4];
  int insideCount = 0;
  for (Vector2 corner : kSquare) {
    Vector2 d = corner - sweep.centre;
    // With Radial90 the centre is itself a corner, which has no direction from itself.
    if (d.SqrLength() < kEps) continue;
    // The angle turned from the start ray: clockwise from 90 degrees, the corner at 45 gives 45
    // and the one at 135 gives -45, wrapped to 315.
    float along = WrapPositive(dirSign * (std::atan2(d.y, d.x) - sweep.start));
    if (along <= kEps || along >= sweepAngle - kEps) continue;
    int i = insideCount++;
    while (i > 0 && inside[i - 1].along > along) {
      inside[i] = inside[i - 1];
      --i;
    }
    inside[i] = {corner, along};
  }
  for (int i = 0; i < insideCount; ++i) fan.points[fan.count++] = inside[i].p;
  fan.points[fan.count++] = ExitPoint(sweep.centre, sweep.start + dirSign * sweepAngle);
  return fan;
}

}  // namespace Engine
