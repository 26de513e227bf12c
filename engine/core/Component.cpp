/*
 * Gives components short access to their object and to the runtime's services. Identity calls go
 * to the owning GameObject, while coroutines, delayed calls and enable changes go to the runtime
 * reached through it, with this component passed along as the owner. gameObject_ must therefore be
 * set before nearly any call here, whereas a null type_ is tolerated.
 */
#include "engine/core/Component.hpp"

#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"

namespace Engine {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name(); }
const std::string& Component::tag() const { return gameObject_->tag(); }
bool Component::CompareTag(std::string_view t) const { return gameObject_->CompareTag(t); }
Runtime& Component::runtime() const { return gameObject_->runtime(); }
const Time& Component::time() const { return gameObject_->runtime().time(); }

const std::string& Component::typeName() const {
  // Static because the function returns a reference, which must outlive the call.
  static const std::string unknown = "Component";
  return type_ ? type_->name : unknown;
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // The flag is already changed when the tree is told. A destroyed component changes its flag
  // without notice.
  if (!destroyed()) runtime().tree().OnEnabledChanged(*this);
}

// Only the object's active state is tested, so a disabled component on an active object can still
// start one. A refused start returns a default RoutineId.
RoutineId Component::StartCoroutine(Routine routine) {
  if (!gameObject_->activeInHierarchy()) {
    Log::Error("Coroutine couldn't be started because the game object '" + name() + "' is inactive!");
    return {};
  }
  return runtime().routines().Start(this, std::move(routine));
}

RoutineId Component::StartCoroutine(std::string_view name) {
  const MethodInfo* m = type_ ? type_->FindMethod(name) : nullptr;
  // Base types are searched too, but the nearest match decides: a plain method hides a base
  // routine of the same name and the start fails. Plain methods have an empty routine function, so
  // this test must come before the call below.
  if (!m || !m->isRoutine) {
    Log::Error("Coroutine '" + std::string(name) + "' couldn't be started: " + typeName() +
               " has no routine of that name");
    return {};
  }
  // Tested before m->routine runs, so the routine's function is not called at all on an inactive
  // object.
  if (!gameObject_->activeInHierarchy()) {
    Log::Error("Coroutine couldn't be started because the game object '" + this->name() + "' is inactive!");
    return {};
  }
  return runtime().routines().Start(this, m->routine(*this));
}

void Component::StopCoroutine(RoutineId id) { runtime().routines().Stop(id); }
void Component::StopAllCoroutines() { runtime().routines().StopAll(this); }

// The name is passed on unchecked, unlike in StartCoroutine.
void Component::Invoke(std::string_view method, float delay) {
  runtime().invoker().Invoke(*this, method, delay);
}
void Component::InvokeRepeating(std::string_view method, float delay, float rate) {
  runtime().invoker().InvokeRepeating(*this, method, delay, rate);
}
void Component::CancelInvoke() { runtime().invoker().Cancel(*this); }
void Component::CancelInvoke(std::string_view method) { runtime().invoker().Cancel(*this, method); }
bool Component::IsInvoking(std::string_view method) const {
  return runtime().invoker().IsInvoking(*this, method);
}
bool Component::IsInvoking() const { return runtime().invoker().IsInvoking(*this); }

}  // namespace Engine
