#pragma once
// Lookups by path over a list of roots, shared by the runtime's Find and the content loader's
// reference resolution.
#include <string_view>

#include "engine/core/GameObjectCore.hpp"

namespace Engine {

/// The first object, depth first, named like the path's first part whose descendants match the
/// rest of the path ("Canvas/Dialog/Close"). `roots` holds pointers or owning pointers.
template <class Roots>
GameObject* FindPath(const Roots& roots, std::string_view path, bool activeOnly) {
  std::string_view first = path.substr(0, path.find('/'));
  std::string_view rest = first.size() < path.size() ? path.substr(first.size() + 1) : std::string_view{};
  GameObject* found = nullptr;
  auto visit = [&](auto& self, GameObject& g) -> void {
    if (found || g.destroyed() || (activeOnly && !g.activeInHierarchy())) return;
    if (g.name() == first) {
      GameObject* t = rest.empty() ? &g : g.FindChild(rest);
      if (t && (!activeOnly || t->activeInHierarchy())) {
        found = t;
        return;
      }
    }
    for (size_t i = 0; i < g.children().size() && !found; ++i) self(self, *g.children()[i]);
  };
  for (const auto& r : roots) {
    if (found) break;
    visit(visit, *r);
  }
  return found;
}

}  // namespace Engine
