#pragma once
// Runs the routines of one runtime: each frame, resumes those whose wait is over, in the order
// they were started.
#include <vector>

#include "engine/time/Routine.hpp"

namespace Engine {

class Time;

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
  const Time& time() const { return time_; }

 private:
  struct Entry {
    RoutineId id;
    Component* owner;
    Routine::Handle handle;  // root routine
    bool stopped = false;
  };
  static Routine::Handle Deepest(Routine::Handle h);
  void Compact();

  const Time& time_;
  std::vector<Entry> entries_;
  unsigned long long nextId_ = 1;
  int depth_ = 0;  // > 0 while a routine runs: frames are not destroyed then
};

}  // namespace Engine
