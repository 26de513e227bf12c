#include "engine/time/Routine.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "engine/time/RoutineScheduler.hpp"
#include "engine/time/Time.hpp"

namespace Engine {

void Routine::promise_type::unhandled_exception() {
  // An error ends the routine; the frame loop goes on.
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("Routine stopped by an error: ") + e.what());
  } catch (...) {
    Log::Error("Routine stopped by an unknown error");
  }
}

bool Routine::ChildAwaiter::await_suspend(std::coroutine_handle<> parentAny) {
  auto parent = Routine::Handle::from_address(parentAny.address());
  auto& ps = parent.promise().state;
  auto& cs = child.promise().state;
  cs.scheduler = ps.scheduler;
  cs.parent = parent;
  cs.started = true;
  // Resumed in place rather than by symmetric transfer: keeps deep chains off the stack with
  // every compiler setting.
  child.resume();
  if (cs.done) {
    // Goes on in place; a loop of such children never yields, so the scheduler counts them.
    if (ps.scheduler) ps.scheduler->CountChildWithoutWait();
    return false;
  }
  ps.wait = detail::WaitKind::Child;
  ps.child = child;
  return true;
}

void WaitForSeconds::await_suspend(Routine::Handle h) {
  auto& s = h.promise().state;
  s.wait = detail::WaitKind::Seconds;
  s.waitStart = s.scheduler ? s.scheduler->time().timeAsDouble() : 0.0;
  s.waitSeconds = seconds;
}

void WaitForNextFrame::await_suspend(Routine::Handle h) {
  auto& s = h.promise().state;
  s.wait = detail::WaitKind::Frame;
  s.wakeFrame = s.scheduler ? s.scheduler->time().frameCount() + 1 : 0;
}

}  // namespace Engine
