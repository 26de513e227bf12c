#pragma once
// An orthographic 2D camera. The camera's world position is the centre of the view and
// `orthographicSize` is half the view's height in world units; the width follows the screen's
// aspect. A screen narrower than the 9:16 reference (a tall phone) keeps the reference width
// and sees more height instead, so nothing at the sides is cut. Screen points are pixels over the viewport
// (Screen::width() x Screen::height()), origin at the lower-left corner, y up; viewport points run 0..1 the
// same way.
#include <span>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace Engine {

class Runtime;

class Camera : public Component {
 public:
  /// The reference resolution, used while the screen size is still unknown (0 x 0).
  static constexpr float kReferenceWidth = 1080.0f;
  static constexpr float kReferenceHeight = 1920.0f;

  /// Half the view height in world units; above 0.
  float orthographicSize = 10.0f;
  Color backgroundColor = Color::Black();

  /// The first active, enabled camera on an object tagged "MainCamera", else the first active,
  /// enabled camera (persistent scene first, tree order); nullptr when there is none.
  static Camera* main(Runtime& runtime);
  /// The same choice among `cameras` (in tree order).
  static Camera* PickMain(std::span<Camera* const> cameras);

  /// The viewport size in pixels (the screen's, or the reference resolution while unknown).
  static Vector2 ScreenSize();
  /// Viewport width / height.
  float aspect() const;
  /// Half the view's height in world units on the screen: `orthographicSize`, or more on a
  /// screen narrower than 9:16, so the view is never narrower than the reference's.
  float viewHalfHeight() const { return HalfHeightFor(aspect()); }
  /// The same for a viewport of aspect `widthOverHeight`.
  float HalfHeightFor(float widthOverHeight) const;
  /// The visible world area (lower-left corner and size), ignoring the camera's rotation.
  Rect worldRect() const;

  /// Screen pixels to world; z of the result = camera z + screen z.
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  /// World to screen pixels; z of the result = world z - camera z.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 WorldToViewportPoint(Vector3 world) const;

  /// World units to viewport pixels with y down (what the drawing backend takes), for the
  /// current screen size or for an explicit viewport size in pixels.
  Matrix2D WorldToViewportMatrix() const { return WorldToViewportMatrix(ScreenSize()); }
  Matrix2D WorldToViewportMatrix(Vector2 viewportPixels) const;
  /// Viewport pixels per world unit at a viewport `heightPixels` tall.
  float PixelsPerUnit(float heightPixels) const;

 private:
  /// World to camera space: the camera at the origin, unrotated.
  Matrix2D WorldToView() const;
  float SafeSize() const;
};

}  // namespace Engine
