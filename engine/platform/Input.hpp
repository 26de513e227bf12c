#pragma once
// The primary pointer (first finger or left mouse button) and the back key, as seen by the
// game this frame. Fed by the window's events or by an automation script; raw: a press on a
// button is seen by the UI and by Input alike.
#include "engine/core/Math.hpp"

namespace Engine {

class Input {
 public:
  /// Pressed in this frame.
  bool GetMouseButtonDown(int button = 0) const { return button == 0 && down_; }
  /// Released in this frame.
  bool GetMouseButtonUp(int button = 0) const { return button == 0 && up_; }
  /// Held (pressed and not yet released).
  bool GetMouseButton(int button = 0) const { return button == 0 && held_; }
  /// Pointer position in screen pixels, origin at the lower-left corner (y up).
  Vector3 mousePosition() const { return {position_.x, position_.y, 0.0f}; }
  /// The back key (Escape, Android back) went down in this frame.
  bool GetBackKeyDown() const { return back_; }
  bool anyKeyDown() const { return down_ || back_; }

  // Fed by the platform layer between frames. Events of one frame are combined: a press and a
  // release in the same frame report both.
  void Press(Vector2 screen) {
    position_ = screen;
    if (!held_) down_ = true;
    held_ = true;
  }
  void Move(Vector2 screen) { position_ = screen; }
  void Release(Vector2 screen) {
    position_ = screen;
    if (held_) up_ = true;
    held_ = false;
  }
  void Release() { Release(position_); }
  void Back() { back_ = true; }
  /// Clears the this-frame flags; called after each frame.
  void EndFrame() { down_ = up_ = back_ = false; }

 private:
  Vector2 position_{};
  bool down_ = false;
  bool up_ = false;
  bool held_ = false;
  bool back_ = false;
};

}  // namespace Engine
