#pragma once
// Mapping rectangles of the UI to viewport pixels (y down) for the draw calls.
#include <cmath>

#include "engine/core/Math.hpp"

namespace Engine::UiGeometry {

/// A rectangle on screen before its rotation: `rect` is where it lies unturned (viewport pixels,
/// top-left and size), turned by `angle` degrees (clockwise on screen) about the rect's centre.
struct Oriented {
  Rect rect;
  float angle = 0.0f;
};

/// True when `localToViewport` neither turns nor mirrors (the usual UI case).
inline bool IsAxisAligned(const Matrix2D& m) {
  return std::fabs(m.b) < 1e-4f && std::fabs(m.c) < 1e-4f && m.a > 0.0f && m.d < 0.0f;
}

/// Viewport pixels per local unit along the local x and y axes.
inline float ScaleX(const Matrix2D& m) { return std::sqrt(m.a * m.a + m.b * m.b); }
inline float ScaleY(const Matrix2D& m) { return std::sqrt(m.c * m.c + m.d * m.d); }

/// The local rectangle `r` (y up) through `m`, as an unturned rect plus an angle.
inline Oriented Orient(const Matrix2D& m, Rect r) {
  const Vector2 c = m.MultiplyPoint(r.center());
  const float w = ScaleX(m) * r.width, h = ScaleY(m) * r.height;
  return {{c.x - w * 0.5f, c.y - h * 0.5f, w, h}, std::atan2(m.b, m.a) * kRad2Deg};
}

/// Bounding box, in viewport pixels, of the local rectangle `r` through `m`.
inline Rect Bounds(const Matrix2D& m, Rect r) {
  const Vector2 p[4] = {m.MultiplyPoint({r.x, r.y}), m.MultiplyPoint({r.x, r.yMax()}),
                        m.MultiplyPoint({r.xMax(), r.yMax()}), m.MultiplyPoint({r.xMax(), r.y})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const Vector2& q : p)
    x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
  return {x0, y0, x1 - x0, y1 - y0};
}

/// Maps the unit square (0,0 top-left, y down) onto the local rectangle `r` (y up), for
/// Graphics::DrawSpriteAffine.
inline Matrix2D UnitToRect(Rect r) { return {r.width, 0.0f, 0.0f, -r.height, r.x, r.yMax()}; }

/// Overlap of two viewport rects; zero size when they do not meet.
inline Rect Intersect(Rect a, Rect b) {
  const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace Engine::UiGeometry
