#pragma once
// Timed routines: C++20 coroutines owned by the component that starts them.
//
//   Routine Spawn() { for (;;) { co_await Wait(0.5f); ... } }
//   StartCoroutine(Spawn());
//
// `co_await Wait(s)` resumes in the first frame whose game time is s seconds on (compared as
// written, so 0.05 s at 60 frames a second is three frames),
// `co_await NextFrame()` in the next frame, `co_await Other()` when that routine ends (the
// child runs at once, in place, up to its first wait).
#include <coroutine>
#include <exception>
#include <memory>
#include <utility>

namespace Engine {

class RoutineScheduler;
class Component;

namespace detail {

enum class WaitKind { None, Seconds, Frame, Child };

struct RoutineState {
  WaitKind wait = WaitKind::None;
  double waitStart = 0.0;          // game time the wait began, for Seconds
  float waitSeconds = 0.0f;        // as written, for Seconds
  long long wakeFrame = 0;         // frame count, for Frame
  std::coroutine_handle<> child;   // for Child: the routine awaited
  std::coroutine_handle<> parent;  // set on a child: who waits for it
  bool done = false;
  bool started = false;
  RoutineScheduler* scheduler = nullptr;
};

}  // namespace detail

/// A coroutine handle that owns its frame until handed to a scheduler.
class [[nodiscard]] Routine {
 public:
  struct promise_type {
    detail::RoutineState state;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept {
      state.done = true;
      return {};
    }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool valid() const { return static_cast<bool>(handle_); }
  Handle release() { return std::exchange(handle_, {}); }

  // Awaiting a routine from another routine runs it in place and waits for its end.
  struct ChildAwaiter {
    Handle child;
    explicit ChildAwaiter(Handle h) : child(h) {}
    ChildAwaiter(ChildAwaiter&& o) noexcept : child(std::exchange(o.child, {})) {}
    ~ChildAwaiter() {
      if (child) child.destroy();
    }
    bool await_ready() const noexcept { return !child; }
    bool await_suspend(std::coroutine_handle<> parent);
    void await_resume() const noexcept {}
  };
  ChildAwaiter operator co_await() && { return ChildAwaiter(release()); }

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

/// Awaitable: resume at or after `seconds` of scaled game time.
struct WaitForSeconds {
  float seconds;
  explicit WaitForSeconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

/// Awaitable: resume in the next frame.
struct WaitForNextFrame {
  WaitForNextFrame() {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};

inline WaitForSeconds Wait(float seconds) { return WaitForSeconds(seconds); }
inline WaitForNextFrame NextFrame() { return WaitForNextFrame(); }

/// Identifies a running routine so it can be stopped; empty once the routine ended.
class RoutineId {
 public:
  RoutineId() = default;
  explicit RoutineId(unsigned long long v) : value_(v) {}
  unsigned long long value() const { return value_; }
  explicit operator bool() const { return value_ != 0; }
  bool operator==(const RoutineId&) const = default;

 private:
  unsigned long long value_ = 0;
};

}  // namespace Engine
