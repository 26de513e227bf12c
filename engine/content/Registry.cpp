/*
 * Holds the lookups behind calling methods and reading fields by name. Types are added during
 * static initialization with their base stored only as a name, and Finalize later turns those
 * names into pointers. FindField, FindMethod, IsA and AllFields walk these pointers, so before
 * Finalize they see a type's own entries and none it inherits.
 */
#include "engine/content/Registry.hpp"

#include "engine/core/GameObjectCore.hpp"
#include "engine/core/RectTransform.hpp"

namespace Engine {

const char* ArgKindName(ArgKind k) {
  switch (k) {
    case ArgKind::None:
      return "no argument";
    case ArgKind::Bool:
      return "bool";
    case ArgKind::Int:
      return "int";
    case ArgKind::Float:
      return "float";
    case ArgKind::String:
      return "string";
    case ArgKind::Object:
      return "object";
  }
  return "?";
}

// Built on the first call, so registrars in other source files can run in any order during static
// initialization.
Registry& Registry::Instance() {
  static Registry registry;
  return registry;
}

void Registry::Finalize() {
  for (auto& t : types_) {
    if (t->baseName.empty() || t->base) continue;
    auto it = byName_.find(t->baseName);
    // A base name that is not registered leaves the link null, and a later call tries it again. A
    // type naming itself is not linked, as the base walks would never end.
    if (it != byName_.end() && it->second != t.get()) t->base = it->second;
  }
}

const TypeInfo* Registry::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::Find(std::type_index t) const {
  auto it = byType_.find(t);
  return it == byType_.end() ? nullptr : it->second;
}

// The nearest type wins: a field here hides a base field of the same name.
const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& f : t->fields)
      if (f.name == n) return &f;
  return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const auto& m : t->methods)
      if (m.name == n) return &m;
  return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
  std::vector<const TypeInfo*> chain;
  for (const TypeInfo* t = this; t; t = t->base) chain.push_back(t);
  std::vector<const FieldInfo*> out;
  // The chain runs from derived to base, so it is read backwards: for RectTransform it holds
  // RectTransform, Transform, and Transform's fields come out first.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const auto& f : (*it)->fields) out.push_back(&f);
  return out;
}

// The engine's own component types that carry no behaviour of their own.
ENGINE_REGISTER(Transform) {}
ENGINE_REGISTER(RectTransform) { type.Base("Transform"); }

}  // namespace Engine
