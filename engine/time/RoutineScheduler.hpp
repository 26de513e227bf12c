#pragma once
// Runs the routines of one runtime: each frame, resumes those whose wait is over, in the order
// they were started.
#include <vector>

#include "engine/time/Routine.hpp"

namespace Engine {

class Time;

/// Most awaited routines one step of a routine may run that end without waiting. A routine in
/// a loop whose waits are all zero would otherwise never yield, and the frame never end; real
/// routines await a few children a step.
inline constexpr int kMaxChildrenWithoutWait = 10000;

class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Time& time) : time_(time) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  /// Takes the routine, runs it at once up to its first wait. Returns an empty id when it
  /// ended during that first step.
  RoutineId Start(Component* owner, Routine routine);
  void Stop(RoutineId id);
  void StopAll(const Component* owner);
  bool IsRunning(RoutineId id) const;
  /// Resumes every routine whose wait is over. Routines started during the pass wait for
  /// the next frame's pass.
  void Tick();
  /// Destroys the frames of stopped routines (never while one runs).
  void Collect() {
    if (depth_ == 0) Compact();
  }
  size_t count() const { return entries_.size(); }
  /// Called when an awaited routine ended without waiting; past kMaxChildrenWithoutWait in one
  /// step, throws an error naming the routine's component, which stops that routine.
  void CountChildWithoutWait();
  const Time& time() const { return time_; }

 private:
  struct Entry {
    RoutineId id;
    Component* owner;
    Routine::Handle handle;  // root routine
    bool stopped = false;
  };
  static Routine::Handle Deepest(Routine::Handle h);
  /// Resumes `h`, a step of the routine of `owner`, counting its children afresh.
  void Step(Routine::Handle h, Component* owner);
  void Compact();

  const Time& time_;
  std::vector<Entry> entries_;
  unsigned long long nextId_ = 1;
  int depth_ = 0;  // > 0 while a routine runs: frames are not destroyed then
  // The step running now: whose routine, and how many children it ran that did not wait.
  Component* stepOwner_ = nullptr;
  int childrenWithoutWait_ = 0;
};

}  // namespace Engine
