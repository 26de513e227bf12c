#pragma once
// A script object attached to a game object. Lifecycle, in order: Awake (once, when the object
// is first active), OnEnable (each time it becomes active and enabled), Start (before its first
// Update), Update, FixedUpdate, LateUpdate, OnDisable, OnDestroy. Within one phase, components
// run in scene-tree order.
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/core/Object.hpp"
#include "engine/time/Routine.hpp"

namespace Engine {

class GameObject;
class Transform;
class Runtime;
class Time;
struct TypeInfo;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const;
  Runtime& runtime() const;
  const Time& time() const;

  /// Registered type; null for a component created outside the registry.
  const TypeInfo* type() const { return type_; }
  const std::string& typeName() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  /// For the loader: sets the flag without lifecycle calls.
  void SetEnabledNoNotify(bool on) { enabled_ = on; }
  /// Read from the component's own copy of its object's flag: passes over thousands of
  /// components ask it, and the object is another trip to memory.
  bool isActiveAndEnabled() const { return enabled_ && objectActive_; }
  /// Position in its scene's tree order (refreshed with the scene's phase lists).
  int treeIndex() const { return treeIndex_; }

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Components of the same object and below.
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent() const;

  // Timed routines, stopped when this component is destroyed or its object deactivated.
  RoutineId StartCoroutine(Routine routine);
  /// Starts the routine registered under `name`; logs an error when there is none.
  RoutineId StartCoroutine(std::string_view name);
  void StopCoroutine(RoutineId id);
  void StopAllCoroutines();

  // Delayed calls of registered methods by name.
  void Invoke(std::string_view method, float delay);
  void InvokeRepeating(std::string_view method, float delay, float rate);
  void CancelInvoke();
  void CancelInvoke(std::string_view method);
  bool IsInvoking(std::string_view method) const;
  bool IsInvoking() const;

 private:
  friend class GameObject;
  friend class Runtime;
  friend class SceneTree;
  friend class Scene;
  friend class RoutineScheduler;
  friend class Invoker;
  friend class TypeLists;
  GameObject* gameObject_ = nullptr;
  const TypeInfo* type_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableNotified_ = false;  // OnEnable ran and OnDisable has not
  bool destroying_ = false;      // OnDisable and OnDestroy have been dispatched
  bool objectActive_ = false;    // the object's activeInHierarchy, kept here for the passes
  // A routine or delayed call was ever scheduled for it: only then do teardown and
  // deactivation go through the schedulers' lists looking for its own.
  bool hadTimers_ = false;
  int listSlot_ = -1;  // place in the runtime's list of its type while in a scene
  int treeIndex_ = 0;  // position in its scene's tree order, refreshed with the phase lists
};

}  // namespace Engine

namespace Engine {

namespace detail {
/// How a GetComponent call recognises a T: through the registered type where T has one (a walk
/// up the type's bases), else with a cast.
struct ComponentQuery {
  const TypeInfo* type;
  bool (*isA)(const Component&);
};
const TypeInfo* RegisteredTypeOf(std::type_index t);
template <class T>
const ComponentQuery& QueryOf() {
  // Made on first use, which comes after every type has registered (static initialisers).
  static const ComponentQuery query{RegisteredTypeOf(typeid(T)),
                                    [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }};
  return query;
}
/// Whether `c` is a live T.
bool Matches(const Component& c, const ComponentQuery& q);
Component* FindComponent(const GameObject& go, const ComponentQuery& q);
Component* FindComponentInChildren(const GameObject& go, const ComponentQuery& q, bool includeInactive);
void FindComponentsInChildren(const GameObject& go, const ComponentQuery& q, bool includeInactive,
                              const std::function<void(Component&)>& found);
Component* FindComponentInParent(const GameObject& go, const ComponentQuery& q);

template <class T>
T* As(Component* c) {
  if constexpr (std::is_base_of_v<Component, T>)
    return static_cast<T*>(c);
  else
    return dynamic_cast<T*>(c);  // an interface a component implements
}
}  // namespace detail

/// `c` as a T when it is a live one (null otherwise): the registered types' links, not a cast,
/// wherever both are registered.
template <class T>
T* ComponentAs(Component* c) {
  return c && detail::Matches(*c, detail::QueryOf<T>()) ? detail::As<T>(c) : nullptr;
}
template <class T>
const T* ComponentAs(const Component* c) {
  return ComponentAs<T>(const_cast<Component*>(c));
}

/// The first live T of `go` (null when `go` is).
template <class T>
T* GetComponentOf(const GameObject* go) {
  return go ? detail::As<T>(detail::FindComponent(*go, detail::QueryOf<T>())) : nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return detail::As<T>(detail::FindComponent(*gameObject_, detail::QueryOf<T>()));
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return detail::As<T>(detail::FindComponentInChildren(*gameObject_, detail::QueryOf<T>(), includeInactive));
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  detail::FindComponentsInChildren(*gameObject_, detail::QueryOf<T>(), includeInactive,
                                   [&](Component& c) { out.push_back(detail::As<T>(&c)); });
  return out;
}
template <class T>
T* Component::GetComponentInParent() const {
  return detail::As<T>(detail::FindComponentInParent(*gameObject_, detail::QueryOf<T>()));
}

}  // namespace Engine
