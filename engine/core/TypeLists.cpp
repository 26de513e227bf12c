/*
 * Keeps components in one list per exact type, so that a lookup by type need not walk the tree.
 * Each component remembers its slot in listSlot_, -1 meaning none, which makes entering twice or
 * leaving twice do nothing.
 */
#include "engine/core/TypeLists.hpp"

#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"

namespace Engine {

std::vector<Component*>& TypeLists::ListFor(const Component& c) {
  const TypeInfo* t = c.type();
  if (!t || t->index < 0) return untyped_;
  // Grows on demand: index 4 needs five lists.
  if (byType_.size() <= static_cast<size_t>(t->index)) byType_.resize(t->index + 1);
  return byType_[t->index];
}

void TypeLists::Enter(Component& c) {
  if (c.listSlot_ >= 0) return;
  std::vector<Component*>& list = ListFor(c);
  c.listSlot_ = static_cast<int>(list.size());
  list.push_back(&c);
}

void TypeLists::Leave(Component& c) {
  if (c.listSlot_ < 0) return;
  // Swapped out: order within a list means nothing, lookups sort what they return.
  std::vector<Component*>& list = ListFor(c);
  // Leaving slot 0 of a, b, c moves c there and gives c, b. If the component is itself the last,
  // it is written onto itself, so its slot may be set to -1 only afterwards.
  Component* last = list.back();
  list[c.listSlot_] = last;
  last->listSlot_ = c.listSlot_;
  list.pop_back();
  c.listSlot_ = -1;
}

void TypeLists::EnterTree(GameObject& go) {
  for (const auto& c : go.components()) Enter(*c);
  for (const auto& ch : go.children()) EnterTree(*ch);
}

void TypeLists::LeaveTree(GameObject& go) {
  for (const auto& c : go.components()) Leave(*c);
  for (const auto& ch : go.children()) LeaveTree(*ch);
}

const std::vector<int>& TypeLists::ListsOf(const TypeInfo& type) {
  const auto& types = Registry::Instance().types();
  if (derivedFor_ != types.size()) {  // made once every type has registered
    derived_.assign(types.size(), {});
    for (const auto& want : types)
      for (const auto& t : types)
        if (t->IsA(*want)) derived_[want->index].push_back(t->index);
    derivedFor_ = types.size();
  }
  return derived_[type.index];
}

void TypeLists::Collect(const TypeInfo& type, bool (*isA)(const Component&), std::vector<Component*>& out) {
  // The size check skips types whose list was not yet created; untyped components are tested one
  // by one.
  for (int i : ListsOf(type))
    if (static_cast<size_t>(i) < byType_.size()) out.insert(out.end(), byType_[i].begin(), byType_[i].end());
  for (Component* c : untyped_)
    if (isA(*c)) out.push_back(c);
}

}  // namespace Engine
