#pragma once
// Routes the primary pointer to the UI, once a frame in OnBeginFrame (before the fixed steps and
// Update), reading Runtime::input().
//
// On a press it finds the topmost graphic under the pointer that takes touches: a Graphic with
// raycastTarget, active and enabled, the point inside its rect (and inside every mask above it),
// under a canvas, with no CanvasGroup above it that stops raycasts. Topmost means drawn last:
// the canvas with the highest sort key, then the latest in tree order. The press goes to the
// nearest handler above that graphic; the release sends "up" and, if the pointer is still over
// the same handler and no drag took over, a click. Moving more than `dragThreshold` canvas
// pixels hands the pointer to the nearest drag handler (a scroll list): the pressed button
// gets "up" at once and no click. Whatever graphic is hit keeps the touch from everything below,
// so a full-screen dialog overlay blocks the buttons under it.
#include "engine/core/Object.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/ui/PointerHandler.hpp"

namespace Engine {

class Camera;
class Canvas;
class Component;
class Graphic;

class UiInputSystem : public System {
 public:
  explicit UiInputSystem(Runtime& runtime) : runtime_(runtime) {}

  /// Adds the system to `runtime` unless it has one; returns it.
  static UiInputSystem& Install(Runtime& runtime);
  /// False when `runtime` has no UI input system.
  static bool IsPointerOverUI(const Runtime& runtime);

  void OnBeginFrame() override;
  void OnSceneUnloading(Scene&) override { Cancel(); }

  /// The pointer is on a graphic that takes touches (pressed, held or released this frame).
  bool IsPointerOverUI() const { return pointerOverUi_; }
  /// The current (or last) touch began on a graphic that takes touches, whether or not anything
  /// there could be pressed. Set from the press's frame until the next press.
  bool PressBeganOverUI() const { return pressOverUi_; }
  /// False when `runtime` has no UI input system.
  static bool PressBeganOverUI(const Runtime& runtime);
  /// The topmost graphic under a screen point (pixels, origin lower-left), or null.
  Graphic* Raycast(Vector2 screen) const;
  /// Canvas pixels the pointer may move before a drag takes over.
  float dragThreshold = 10.0f;

 private:
  struct Hit {
    Graphic* graphic = nullptr;
    float worldPerCanvasPixel = 1.0f;
  };
  Hit RaycastWorld(Vector2 world) const;
  void Press(const Hit& hit);
  void Move();
  void Release();
  /// Forgets the current press without sending anything (scene change).
  void Cancel();
  void UpdatePointer(const Camera& camera);
  static Component* NearestHandler(Graphic* from, bool press);

  Runtime& runtime_;
  PointerEventData data_;
  Ref<Component> pressHandler_;
  Ref<Component> dragHandler_;
  bool pressing_ = false;
  bool eligibleForClick_ = false;
  float thresholdWorld_ = 0.0f;
  bool pointerOverUi_ = false;
  bool pressOverUi_ = false;
};

}  // namespace Engine
