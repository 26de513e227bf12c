#pragma once
// The primary pointer (first finger or left mouse button) and the back key, as seen by the
// game this frame. Fed by the window's events or by an automation script; raw: a press on a
// button is seen by the UI and by Input alike.
//
// The pointer changes at most once a frame. A press or release that arrives after the pointer
// has already changed in the current frame waits (with the moves that follow it) and is
// delivered when the frame ends, one per frame: a quick click whose press and release land in
// one frame reads as pressed in that frame and released in the next, so code that tests "pressed
// this frame" before "released this frame" never misses the release.
#include <deque>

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

  // Fed by the platform layer between frames, in the order the events happened.
  void Press(Vector2 screen) { Feed({Kind::Press, screen}); }
  void Move(Vector2 screen) { Feed({Kind::Move, screen}); }
  void Release(Vector2 screen) { Feed({Kind::Release, screen}); }
  /// Releases where the pointer last was (after any event still waiting).
  void Release() { Release(pending_.empty() ? position_ : pending_.back().position); }
  void Back() { back_ = true; }
  /// Clears the this-frame flags, then delivers what waited, up to the next change of the
  /// pointer; called after each frame.
  void EndFrame() {
    down_ = up_ = back_ = changed_ = false;
    while (!pending_.empty() && !Blocked(pending_.front())) {
      Apply(pending_.front());
      pending_.pop_front();
    }
  }

 private:
  enum class Kind { Press, Move, Release };
  struct Event {
    Kind kind;
    Vector2 position;
  };

  bool Changes(const Event& e) const {
    return (e.kind == Kind::Press && !held_) || (e.kind == Kind::Release && held_);
  }
  // A change waits for the next frame once the pointer has changed in this one.
  bool Blocked(const Event& e) const { return changed_ && Changes(e); }

  void Feed(Event e) {
    if (pending_.empty() && !Blocked(e)) {
      Apply(e);
      return;
    }
    // Only the last of several waiting moves matters.
    if (e.kind == Kind::Move && !pending_.empty() && pending_.back().kind == Kind::Move)
      pending_.back().position = e.position;
    else
      pending_.push_back(e);
  }

  void Apply(const Event& e) {
    position_ = e.position;
    if (!Changes(e)) return;
    changed_ = true;
    held_ = e.kind == Kind::Press;
    (held_ ? down_ : up_) = true;
  }

  Vector2 position_{};
  bool down_ = false;
  bool up_ = false;
  bool held_ = false;
  bool back_ = false;
  bool changed_ = false;  // the pointer was pressed or released in this frame
  std::deque<Event> pending_;
};

}  // namespace Engine
