#pragma once
// Every component that is part of a loaded scene, listed by its registered type, kept as
// components enter a scene (added, or their object placed) and leave it (destroyed), so that a
// lookup by type reads the few lists of the types it asks for instead of casting every
// component of the tree.
#include <cstddef>
#include <vector>

namespace Engine {

class Component;
class GameObject;
struct TypeInfo;

class TypeLists {
 public:
  /// `c` is now part of a scene. A component already listed stays as it is.
  void Enter(Component& c);
  /// `c` leaves its scene (destroyed or refused). Unlisted components are ignored.
  void Leave(Component& c);
  /// Enter or Leave for every component of `go` and the objects below it.
  void EnterTree(GameObject& go);
  void LeaveTree(GameObject& go);

  /// Appends the listed components whose registered type is `type` or derived from it, and
  /// those of no registered type that `isA` accepts; in no particular order.
  void Collect(const TypeInfo& type, bool (*isA)(const Component&), std::vector<Component*>& out);

 private:
  /// The lists holding `type` and the registered types derived from it (by TypeInfo::index).
  const std::vector<int>& ListsOf(const TypeInfo& type);
  std::vector<Component*>& ListFor(const Component& c);

  std::vector<std::vector<Component*>> byType_;  // by TypeInfo::index
  std::vector<Component*> untyped_;              // types outside the registry (tests)
  std::vector<std::vector<int>> derived_;        // by TypeInfo::index of the type asked for
  size_t derivedFor_ = 0;                        // the registry's size when derived_ was made
};

}  // namespace Engine
