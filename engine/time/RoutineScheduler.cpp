/*
 * Owns the frames of running routines and resumes them. Starting one lists it and runs its first
 * step; each later pass finds the innermost awaited routine of every entry, resumes it if its wait
 * is over, and climbs to the parents as children end. Stopping only flags an entry. A depth
 * counter, raised while routines run, puts off the destruction of frames until the outermost call
 * is finished.
 */
#include "engine/time/RoutineScheduler.hpp"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/core/Component.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/time/Time.hpp"

namespace Engine {

RoutineScheduler::~RoutineScheduler() {
  // Destroying a root is enough: its frame holds the awaiter that destroys the child it waits for,
  // and so on down.
  for (auto& e : entries_)
    if (e.handle) e.handle.destroy();
}

RoutineId RoutineScheduler::Start(Component* owner, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return {};
  auto& s = h.promise().state;
  s.scheduler = this;
  s.started = true;
  if (owner) owner->hadTimers_ = true;
  RoutineId id(nextId_++);
  // Listed before its first step, so that a StopAll for its owner from inside that step finds it.
  entries_.push_back(Entry{id, owner, h, false});
  ++depth_;
  Step(h, owner);
  --depth_;
  // The entry may have moved, or been stopped from inside its own first step.
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
  // Read before Compact, which may destroy the frame behind `h`.
  bool alive = it != entries_.end() && !it->stopped && !h.promise().state.done;
  if (depth_ == 0) Compact();
  return alive ? id : RoutineId{};
}

void RoutineScheduler::Stop(RoutineId id) {
  for (auto& e : entries_)
    if (e.id == id) e.stopped = true;
  if (depth_ == 0) Compact();
}

void RoutineScheduler::StopAll(const Component* owner) {
  bool any = false;
  for (auto& e : entries_)
    if (e.owner == owner && !e.stopped) e.stopped = any = true;
  if (any && depth_ == 0) Compact();
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
  for (const auto& e : entries_)
    if (e.id == id) return !e.stopped && !e.handle.promise().state.done;
  return false;
}

Routine::Handle RoutineScheduler::Deepest(Routine::Handle h) {
  // Only the innermost routine has a wait of its own: if A awaits B and B awaits C, this returns
  // C.
  while (h.promise().state.wait == detail::WaitKind::Child && h.promise().state.child)
    h = Routine::Handle::from_address(h.promise().state.child.address());
  return h;
}

void RoutineScheduler::Tick() {
  ++depth_;
  size_t n = entries_.size();  // routines started during the pass wait for the next frame
  // Goes by index because a step may start routines and reallocate the list; nothing is erased
  // while depth_ is above zero, so `i` keeps its meaning.
  for (size_t i = 0; i < n; ++i) {
    if (entries_[i].stopped || entries_[i].handle.promise().state.done) continue;
    Routine::Handle leaf = Deepest(entries_[i].handle);
    auto& s = leaf.promise().state;
    bool due =
        (s.wait == detail::WaitKind::Seconds && WaitOver(time_.timeAsDouble(), s.waitStart, s.waitSeconds)) ||
        (s.wait == detail::WaitKind::Frame && time_.frameCount() >= s.wakeFrame) ||
        s.wait == detail::WaitKind::None;
    if (!due) continue;
    RoutineId id = entries_[i].id;
    s.wait = detail::WaitKind::None;
    Step(leaf, entries_[i].owner);
    // Each finished child hands control back to its parent, up the chain, in this frame.
    while (leaf.promise().state.done && leaf.promise().state.parent) {
      auto parent = Routine::Handle::from_address(leaf.promise().state.parent.address());
      auto& ps = parent.promise().state;
      // Cleared before the parent's step, not after: that step may await another child and set
      // both again.
      ps.wait = detail::WaitKind::None;
      ps.child = {};
      // The child's step may have stopped this routine, in which case its parent must not run on.
      if (entries_[i].id != id || entries_[i].stopped) break;
      Step(parent, entries_[i].owner);  // the parent's awaiter destroys the finished child
      leaf = parent;
    }
  }
  --depth_;
  if (depth_ == 0) Compact();
}

void RoutineScheduler::Step(Routine::Handle h, Component* owner) {
  // Saved and restored: a routine may start another from inside its step.
  Component* const outerOwner = std::exchange(stepOwner_, owner);
  // Awaited children are resumed directly, not through here, so they count towards the step of the
  // routine that awaits them.
  const int outerCount = std::exchange(childrenWithoutWait_, 0);
  h.resume();
  stepOwner_ = outerOwner;
  childrenWithoutWait_ = outerCount;
}

void RoutineScheduler::CountChildWithoutWait() {
  // The 10000th such child still passes and the next one throws, out of the parent's co_await.
  if (++childrenWithoutWait_ <= kMaxChildrenWithoutWait) return;
  std::string who = "a routine";
  if (stepOwner_)
    who = "a routine of " + stepOwner_->typeName() + " on \"" + stepOwner_->gameObject().name() + "\"";
  throw std::runtime_error(who + " ran " + std::to_string(kMaxChildrenWithoutWait) +
                           " awaited routines that ended without waiting, all in one frame; stopped, "
                           "since it would never yield (are its waits all 0?)");
}

void RoutineScheduler::Compact() {
  // Frames are destroyed here, never while one of them runs.
  auto dead = [](const Entry& e) { return e.stopped || e.handle.promise().state.done; };
  std::vector<Routine::Handle> doomed;
  for (auto& e : entries_)
    if (dead(e)) doomed.push_back(e.handle);
  if (doomed.empty()) return;
  // Entries go before their frames: destructors of a routine's locals may call back into the
  // scheduler, which must no longer find these handles.
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), dead), entries_.end());
  for (auto h : doomed) h.destroy();
}

}  // namespace Engine
