/*
 * Supplies the arithmetic for positions, colours, rectangles and 2D transforms as plain values
 * with public fields and no shared state. Vector2 and Vector3 convert into each other implicitly,
 * and Matrix2D maps Vector2 points between a local space and its parent. Interpolation on vectors
 * and colours does not limit t, so values outside 0 to 1 extrapolate; Mathf::Lerp does limit it.
 */
#pragma once
// Small value types shared by the whole engine: 32-bit float vectors, colours, rectangles and a
// 2D affine matrix. Angles are in degrees wherever a caller sees them.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Engine {

// Pi / 180: 90 degrees becomes about 1.5708 radians.
inline constexpr float kDeg2Rad = 0.017453292f;
inline constexpr float kRad2Deg = 57.29578f;

// Declared early because Vector2 has a constructor taking a Vector3, while Vector3 needs the
// complete Vector2.
struct Vector3;

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vector2(const Vector3& v);  // drops z

  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  // No check for zero: dividing by 0 gives infinities or NaN, so callers must rule it out.
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) {
    x += o.x;
    y += o.y;
    return *this;
  }
  Vector2& operator-=(Vector2 o) {
    x -= o.x;
    y -= o.y;
    return *this;
  }
  Vector2& operator*=(float s) {
    x *= s;
    y *= s;
    return *this;
  }
  // Exact comparison of each component; results of rounding that differ in the last bit are
  // unequal.
  constexpr bool operator==(const Vector2&) const = default;

  float Length() const { return std::sqrt(x * x + y * y); }
  // Avoids the square root, which is enough for comparing lengths: compare it with the square of
  // the limit.
  constexpr float SqrLength() const { return x * x + y * y; }
  /// Unit vector; the zero vector when the length is 0.00001 or less.
  Vector2 Normalized() const {
    float len = Length();
    return len > 0.00001f ? Vector2{x / len, y / len} : Vector2{};
  }
  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).Length(); }
  static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
  /// Moves `current` towards `target` by at most `maxDelta`.
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDelta) {
    Vector2 d = target - current;
    float dist = d.Length();
    // Returning the target itself avoids overshoot and rounding error at the end. The zero test
    // matters for a negative maxDelta, where the first test fails and the step below would divide
    // by 0.
    if (dist <= maxDelta || dist == 0.0f) return target;
    // From (0, 0) towards (3, 4) with maxDelta 2, dist is 5 and the result is (1.2, 1.6).
    return current + d / dist * maxDelta;
  }
};

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}  // z = 0

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  Vector3& operator-=(Vector3 o) {
    x -= o.x;
    y -= o.y;
    z -= o.z;
    return *this;
  }
  constexpr bool operator==(const Vector3&) const = default;

  float Length() const { return std::sqrt(x * x + y * y + z * z); }
  Vector3 Normalized() const {
    float len = Length();
    // The threshold keeps a tiny length from being used as divisor; such a vector becomes zero,
    // not a unit vector, so callers cannot rely on length 1.
    return len > 0.00001f ? Vector3{x / len, y / len, z / len} : Vector3{};
  }
  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).Length(); }
  static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  // Multiplies component by component: (1, 2, 3) and (2, 2, 0) give (2, 4, 0).
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
};

// Defined here because it reads members of the now complete Vector3. It is implicit, so passing a
// Vector3 where a Vector2 is expected loses z without a cast.
constexpr Vector2::Vector2(const Vector3& v) : x(v.x), y(v.y) {}
inline constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }
inline constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

/// RGBA colour, each component 0 to 1.
struct Color {
  // The defaults make an unset colour opaque white, which leaves another colour unchanged when
  // multiplied.
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const Color&) const = default;
  // Tints by component, alpha included, and does not clamp: components above 1 can give results
  // above 1.
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  static constexpr Color Lerp(Color x, Color y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

/// Axis-aligned rectangle: position of the lower-left corner and size.
struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr float xMax() const { return x + width; }
  constexpr float yMax() const { return y + height; }
  constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  constexpr bool Contains(Vector2 p) const {
    // All four edges count as inside, so a point on the border shared by two rectangles is in
    // both. A negative width or height contains nothing.
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  constexpr bool operator==(const Rect&) const = default;
};

/// 2D affine transform: [a c tx; b d ty]. Maps local points to parent points.
struct Matrix2D {
  // Stored column by column, so a braced list reads a, b, c, d, tx, ty and not row by row. (a, b)
  // is where the x axis lands, (c, d) where the y axis lands, and the defaults form the identity.
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Matrix2D TRS(Vector2 t, float degrees, Vector2 s) {
    float r = degrees * kDeg2Rad;
    float cs = std::cos(r), sn = std::sin(r);
    // Scales first, then rotates, then translates. With 90 degrees and scale (2, 1) the point (1,
    // 0) becomes (2, 0), then (0, 2), then moves by t.
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
  }
  constexpr Matrix2D operator*(const Matrix2D& m) const {
    // The right operand is applied first, so parent * child maps child points into the parent's
    // space. Order matters: a move by (10, 0) times a scale of 2 takes (1, 0) to (12, 0), the
    // reverse to (22, 0).
    return {a * m.a + c * m.b, b * m.a + d * m.b,        a * m.c + c * m.d,
            b * m.c + d * m.d, a * m.tx + c * m.ty + tx, b * m.tx + d * m.ty + ty};
  }
  constexpr Vector2 MultiplyPoint(Vector2 p) const {
    return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
  }
  // Leaves out the translation, as suits directions and offsets, which have no position.
  constexpr Vector2 MultiplyVector(Vector2 p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
  Matrix2D Inverse() const {
    float det = a * d - b * c;
    // A matrix that flattens the plane, such as one with a zero scale, has no inverse; the caller
    // gets the identity with no sign of failure.
    if (std::fabs(det) < 1e-12f) return {};
    float id = 1.0f / det;
    Matrix2D r{d * id, -b * id, -c * id, a * id, 0, 0};
    // The translation is undone in the inverted axes, so r's a to d must be set first. For scale 2
    // and tx 6, r.a is 0.5 and r.tx is -3, which takes 8 back to 1.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
  }
};

namespace Mathf {
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// lo must not exceed hi, otherwise std::clamp has undefined behaviour.
inline float Clamp(float v, float lo, float hi) { return std::clamp(v, lo, hi); }
// Lerp(10, 20, 1.5) stops at 20, where LerpUnclamped gives 25.
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
/// Angle wrapped into [0, 360).
inline float Repeat360(float d) { return d - 360.0f * std::floor(d / 360.0f); }
inline float Approximately(float a, float b) { return std::fabs(a - b) < 1e-5f; }
}  // namespace Mathf

}  // namespace Engine
