#pragma once
// Delayed calls of registered methods by name: once after a delay, or repeating at a rate. A
// repeating call runs as many times in a frame as are due (up to kMaxCatchUp), so a 0.01 s tick
// keeps pace with game time at any frame rate. Delays and rates are compared as written (see
// WaitOver), and a call asked for while the calls run waits for the next frame.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.hpp"

namespace Engine {

class Component;
class Time;
struct MethodInfo;

class Invoker {
 public:
  /// Calls of one repeating entry in one frame at most; after a longer stall the calls still
  /// due are skipped, with a warning.
  static constexpr int kMaxCatchUp = 1000;

  explicit Invoker(const Time& time) : time_(time) {}

  /// Logs an error and schedules nothing when `method` is not a registered method of the
  /// component's type, or when a repeat `rate` is not a positive time the clock can add.
  void Invoke(Component& c, std::string_view method, float delay);
  void InvokeRepeating(Component& c, std::string_view method, float delay, float rate);
  void Cancel(const Component& c);
  void Cancel(const Component& c, std::string_view method);
  bool IsInvoking(const Component& c, std::string_view method) const;
  bool IsInvoking(const Component& c) const;
  /// Runs every call that is due, earliest first. Calls asked for while it runs wait for the
  /// next frame's pass.
  void Tick();
  size_t count() const { return entries_.size(); }

 private:
  struct Entry {
    Ref<Component> target;
    const Component* owner;
    std::string method;
    const MethodInfo* info;
    double start;  // game time when asked
    float delay;
    float rate;  // <= 0: once
    unsigned long long seq;
    long long calls = 0;
    int callsThisFrame = 0;
    bool cancelled = false;
    // From `start`: the k-th repeat is delay + k * rate, so repeats never drift.
    double NextOffset() const { return delay + static_cast<double>(calls) * rate; }
    double Due() const { return start + NextOffset(); }
  };
  void Add(Component& c, std::string_view method, float delay, float rate);
  void Run(Entry& e);
  const Time& time_;
  std::vector<Entry> entries_;
  unsigned long long seq_ = 0;
};

}  // namespace Engine
