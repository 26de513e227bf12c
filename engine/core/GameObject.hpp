#pragma once
// GameObject's lookups and additions by component type. Their return types are deduced here, so
// code that calls them without this header fails to compile rather than to link.
#include <memory>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/GameObjectCore.hpp"

namespace Engine {

template <class T>
auto& GameObject::AddComponent() {
  auto c = std::make_unique<T>();
  T& ref = *c;
  AddComponent(std::move(c), nullptr);
  return ref;
}

template <class T>
auto GameObject::GetComponent() const {
  return detail::As<T>(detail::FindComponent(*this, detail::QueryOf<T>()));
}

template <class T>
auto GameObject::GetComponentInChildren(bool includeInactive) const {
  return detail::As<T>(detail::FindComponentInChildren(*this, detail::QueryOf<T>(), includeInactive));
}

template <class T>
auto GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  detail::FindComponentsInChildren(*this, detail::QueryOf<T>(), includeInactive,
                                   [&](Component& c) { out.push_back(detail::As<T>(&c)); });
  return out;
}

template <class T>
auto GameObject::GetComponentInParent() const {
  return detail::As<T>(detail::FindComponentInParent(*this, detail::QueryOf<T>()));
}

}  // namespace Engine
