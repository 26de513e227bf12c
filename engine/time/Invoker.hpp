#pragma once
// Delayed calls of registered methods by name: once after a delay, or repeating at a rate. A
// repeating call runs as many times in a frame as are due, so a 0.01 s tick keeps pace with
// game time at any frame rate.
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
  explicit Invoker(const Time& time) : time_(time) {}

  /// Logs an error and schedules nothing when `method` is not a registered method of the
  /// component's type.
  void Invoke(Component& c, std::string_view method, float delay, float rate = -1.0f);
  void Cancel(const Component& c);
  void Cancel(const Component& c, std::string_view method);
  bool IsInvoking(const Component& c, std::string_view method) const;
  bool IsInvoking(const Component& c) const;
  /// Runs every call that is due, earliest first; calls scheduled while running that are
  /// already due run in this pass too.
  void Tick();
  size_t count() const { return entries_.size(); }

 private:
  struct Entry {
    Ref<Component> target;
    const Component* owner;
    std::string method;
    const MethodInfo* info;
    double due;
    double rate;  // < 0: once
    unsigned long long seq;
    bool cancelled = false;
  };
  const Time& time_;
  std::vector<Entry> entries_;
  unsigned long long seq_ = 0;
};

}  // namespace Engine
