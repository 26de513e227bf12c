/*
 * Flattens a scene's object tree into per-phase component lists, rebuilt on demand once the tree
 * is marked dirty and shared with running passes.
 */
#include "engine/core/Scene.hpp"

#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"

namespace Engine {

Scene::Scene(std::string name, int order) : name_(std::move(name)), order_(order) {}
// Defined here because destroying the roots needs the full GameObject type.
Scene::~Scene() = default;

void Scene::Collect(GameObject& go, Scene::Lists& l, int& index) {
  for (const auto& c : go.components()) {
    if (c->destroyed()) continue;
    l.all.push_back(c.get());
    const TypeInfo* t = c->type();
    // A component without type information joins every phase, since its hooks are unknown.
    if (!t || t->hasUpdate) l.update.push_back(c.get());
    if (!t || t->hasLateUpdate) l.lateUpdate.push_back(c.get());
    if (!t || t->hasFixedUpdate) l.fixedUpdate.push_back(c.get());
    // Counts across all phases, so it matches the position in `all`.
    c->treeIndex_ = index++;
  }
  for (const auto& ch : go.children()) Collect(*ch, l, index);
}

const Scene::Lists& Scene::lists() {
  if (dirty_) {
    // A pass still holding the old lists keeps them; otherwise their storage is reused.
    if (lists_.use_count() > 1) lists_ = std::make_shared<Lists>();
    lists_->all.clear();
    lists_->update.clear();
    lists_->lateUpdate.clear();
    lists_->fixedUpdate.clear();
    int index = 0;
    for (const auto& r : roots_) Collect(*r, *lists_, index);
    dirty_ = false;
  }
  return *lists_;
}

std::shared_ptr<const Scene::Lists> Scene::listsForPass() {
  lists();
  return lists_;
}

}  // namespace Engine
