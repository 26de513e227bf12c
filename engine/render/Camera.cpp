/*
 * Picks the main camera and converts points between world, viewport and screen. Screen conversions
 * go by way of viewport points, and those rest on the view's half extents and on WorldToView or
 * its inverse, so a change to either shifts both directions together. WorldToViewportMatrix packs
 * the trip to pixels into one matrix, with y pointing down.
 */
#include "engine/render/Camera.hpp"

#include "engine/content/Registry.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/Screen.hpp"

namespace Engine {

Camera* Camera::PickMain(std::span<Camera* const> cameras) {
  Camera* first = nullptr;
  for (Camera* c : cameras) {
    if (!c || c->destroyed() || !c->isActiveAndEnabled()) continue;
    if (c->CompareTag("MainCamera")) return c;
    // Only a fallback: the loop goes on, since a tagged camera later in the list still wins.
    if (!first) first = c;
  }
  return first;
}

Camera* Camera::main(Runtime& runtime) {
  // Asked many times a frame (canvases, the cursor, touch handling): the runtime keeps the
  // cameras in a list of their own as they enter and leave the scenes, so this reads that list.
  return PickMain(runtime.FindObjectsOfType<Camera>());
}

Vector2 Camera::ScreenSize() {
  // Before the window has a size, the reference keeps aspect() from dividing by zero.
  if (Screen::width() <= 0 || Screen::height() <= 0) return {kReferenceWidth, kReferenceHeight};
  return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

float Camera::aspect() const {
  Vector2 s = ScreenSize();
  return s.x / s.y;
}

// A zero or negative size would make the conversions divide by zero or flip the view.
float Camera::SafeSize() const { return orthographicSize > 1e-6f ? orthographicSize : 1e-6f; }

float Camera::HalfHeightFor(float widthOverHeight) const {
  constexpr float kReferenceAspect = kReferenceWidth / kReferenceHeight;
  const float h = SafeSize();
  // With size 10 on a 1080 x 2400 screen the aspect is 0.45, so the half height becomes 10 *
  // 0.5625 / 0.45 = 12.5. The half width is then 5.625, the same as at 9:16.
  return widthOverHeight > 0.0f && widthOverHeight < kReferenceAspect ? h * kReferenceAspect / widthOverHeight
                                                                      : h;
}

float Camera::PixelsPerUnit(float heightPixels) const { return heightPixels / (2.0f * viewHalfHeight()); }

Rect Camera::worldRect() const {
  Vector3 p = transform().position();
  float h = viewHalfHeight(), w = h * aspect();
  return {p.x - w, p.y - h, 2.0f * w, 2.0f * h};
}

Matrix2D Camera::WorldToView() const {
  Vector3 p = transform().position();
  // The scale is fixed at 1, so scaling the camera's object does not zoom the view.
  return Matrix2D::TRS({p.x, p.y}, transform().eulerAngles().z, {1.0f, 1.0f}).Inverse();
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  Vector2 size = ScreenSize();
  Vector2 viewportPoint{screen.x / size.x, screen.y / size.y};
  return ViewportToWorldPoint({viewportPoint.x, viewportPoint.y, screen.z});
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  Vector2 size = ScreenSize();
  Vector3 v = WorldToViewportPoint(world);
  return {v.x * size.x, v.y * size.y, v.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  float h = viewHalfHeight(), w = h * aspect();
  // Moves 0..1 to -1..1 around the centre, then scales by the half extents: (1, 0.5) becomes (w,
  // 0), the middle of the right edge.
  Vector2 view{(viewport.x * 2.0f - 1.0f) * w, (viewport.y * 2.0f - 1.0f) * h};
  Vector2 world = WorldToView().Inverse().MultiplyPoint(view);
  return {world.x, world.y, transform().position().z + viewport.z};
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  float h = viewHalfHeight(), w = h * aspect();
  Vector2 view = WorldToView().MultiplyPoint({world.x, world.y});
  return {(view.x / w + 1.0f) * 0.5f, (view.y / h + 1.0f) * 0.5f, world.z - transform().position().z};
}

Matrix2D Camera::WorldToViewportMatrix(Vector2 viewportPixels) const {
  const float aspectHere = viewportPixels.y > 0.0f ? viewportPixels.x / viewportPixels.y : aspect();
  // One scale serves both axes: 1920 pixels over a half height of 10 gives 96 pixels per unit.
  float ppu = viewportPixels.y / (2.0f * HalfHeightFor(aspectHere));
  // View space (y up, centred) to pixels (y down, origin top-left).
  Matrix2D toPixels{ppu, 0.0f, 0.0f, -ppu, viewportPixels.x * 0.5f, viewportPixels.y * 0.5f};
  return toPixels * WorldToView();
}

ENGINE_REGISTER(Camera) {
  type.Field("orthographicSize", &Camera::orthographicSize);
  type.Field("backgroundColor", &Camera::backgroundColor);
}

}  // namespace Engine
