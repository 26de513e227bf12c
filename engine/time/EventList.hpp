#pragma once
// An ordered list of parameterless listeners: authored calls (a method of a component of a
// target object, with an optional argument) and listeners added by code.
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Object.hpp"

namespace Engine {

class GameObject;

/// The argument of an authored call or of the script's call step.
using CallArg = std::variant<std::monostate, bool, int, float, std::string, Ref<GameObject>>;

struct AuthoredCall {
  Ref<GameObject> target;
  std::string component;  // registered component type name
  std::string method;     // registered method name
  CallArg arg;
};

class EventList {
 public:
  using Listener = std::function<void()>;

  /// Authored calls run first, in order, then listeners added by code, in order. A listener
  /// added while the list runs waits for the next Invoke.
  void Invoke() const;
  void AddListener(Listener l) { listeners_.push_back(std::move(l)); }
  /// Removes the listeners added by code; authored calls stay.
  void RemoveAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size(); }

  std::vector<AuthoredCall> calls;

 private:
  std::vector<Listener> listeners_;
};

}  // namespace Engine
