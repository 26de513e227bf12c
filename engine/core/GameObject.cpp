/*
 * Builds and links the nodes of the scene tree and answers lookups by path and by component type.
 * Each object owns its components and children and holds plain pointers back to its parent and
 * scene. Activation, reordering and ordinary component adds are handed to the runtime's tree,
 * while the NoNotify and NoWake methods edit the links directly. The typed lookup templates in the
 * headers all end in the detail functions below, where Matches decides what counts as a T.
 */
#include "engine/core/GameObject.hpp"

#include <algorithm>
#include <cassert>

#include "engine/content/Registry.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Scene.hpp"

namespace Engine {

GameObject::GameObject(Runtime& runtime, std::string name, bool rectTransform)
    : runtime_(&runtime), name_(std::move(name)) {
  std::unique_ptr<Transform> t;
  if (rectTransform)
    t = std::make_unique<RectTransform>();
  else
    t = std::make_unique<Transform>();
  t->gameObject_ = this;
  t->type_ = Registry::Instance().Find(rectTransform ? "RectTransform" : "Transform");
  // The transform counts as past Awake and Start from the moment it exists.
  t->awoken_ = t->started_ = true;
  transform_ = t.get();
  components_.push_back(std::move(t));
}

GameObject::~GameObject() {
  // Children before parents, components after children, as they were made.
  children_.clear();
  components_.clear();
}

void GameObject::SetTag(std::string t) {
  tag_ = std::move(t);
  if (scene_) scene_->BumpVersion();  // lookups by tag (the main camera) cache their answers
}

void GameObject::SetActive(bool on) {
  if (activeSelf_ == on) return;
  activeSelf_ = on;
  // The phase lists hold inactive objects' components too (the passes skip them), so only the
  // version moves.
  if (scene_) scene_->BumpVersion();
  // Runs for switching off as well as on; activeInHierarchy_ has not been changed by this function
  // itself.
  runtime_->tree().Wake(*this);
}

// Takes one name per pass: "a/b" looks for "a" with "b" left over, then for "b" below it. An empty
// path returns this object, and of live siblings with equal names the first wins.
GameObject* GameObject::FindChild(std::string_view path) const {
  const GameObject* g = this;
  while (!path.empty() && g) {
    std::string_view part = path.substr(0, path.find('/'));
    path = part.size() < path.size() ? path.substr(part.size() + 1) : std::string_view{};
    const GameObject* next = nullptr;
    for (const auto& ch : g->children_)
      if (!ch->destroyed() && ch->name_ == part) {
        next = ch.get();
        break;
      }
    g = next;
  }
  return const_cast<GameObject*>(g);
}

// A linear search that also counts destroyed siblings still in the list. With neither parent nor
// scene it searches its own children, finds nothing and returns 0.
int GameObject::siblingIndex() const {
  const auto& v = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i].get() == this) return static_cast<int>(i);
  return 0;
}

void GameObject::SetSiblingIndex(int index) { runtime_->tree().SetSiblingIndex(*this, index); }

std::string GameObject::Path() const {
  std::string p = name_;
  for (const GameObject* g = parent_; g; g = g->parent_) p = g->name_ + "/" + p;
  return p;
}

Component* GameObject::AddComponent(std::string_view typeName) {
  const TypeInfo* t = Registry::Instance().Find(typeName);
  if (!t || !t->create) return nullptr;
  return &AddComponent(t->create(), t);
}

Component& GameObject::AddComponentNoWake(std::unique_ptr<Component> c, const TypeInfo* type) {
  Component& ref = *c;
  ref.gameObject_ = this;
  ref.objectActive_ = activeInHierarchy_;
  // typeid of the reference gives the dynamic type, so a component passed as a plain Component
  // still finds its own registration.
  ref.type_ = type ? type : Registry::Instance().Find(typeid(ref));
  components_.push_back(std::move(c));
  if (scene_) runtime_->tree().typeLists().Enter(ref);
  return ref;
}

Component& GameObject::AddComponent(std::unique_ptr<Component> c, const TypeInfo* type) {
  return runtime_->tree().AddComponent(*this, std::move(c), type);
}

// Covers this object alone; the caller has to visit the children.
void GameObject::SetActiveInHierarchy(bool on) {
  activeInHierarchy_ = on;
  for (const auto& c : components_) c->objectActive_ = on;
}

// Sets the scene of the child only, not of its descendants, and leaves the active flags alone.
void GameObject::AdoptChildNoNotify(std::unique_ptr<GameObject> child) {
  child->parent_ = this;
  child->scene_ = scene_;
  child->transform_->MarkChangedFromRuntime();
  children_.push_back(std::move(child));
}

std::vector<std::unique_ptr<GameObject>> GameObject::ReleaseChildrenNoNotify() {
  std::vector<std::unique_ptr<GameObject>> out = std::move(children_);
  children_.clear();
  for (auto& child : out) {
    child->parent_ = nullptr;
    child->transform_->MarkChangedFromRuntime();
  }
  Transform::MarkParentChanged();
  return out;
}

void GameObject::MarkAsTemplate() {
  isTemplate_ = true;
  for (auto& ch : children_) ch->MarkAsTemplate();
}

// Goes by registered types only: a component without one is skipped here, whereas the typed
// lookups fall back to a cast.
Component* GameObject::GetComponent(std::string_view typeName) const {
  const TypeInfo* t = Registry::Instance().Find(typeName);
  if (!t) return nullptr;
  for (const auto& c : components_)
    if (!c->destroyed() && c->type() && c->type()->IsA(*t)) return c.get();
  return nullptr;
}

namespace detail {

const TypeInfo* RegisteredTypeOf(std::type_index t) { return Registry::Instance().Find(t); }

bool Matches(const Component& c, const ComponentQuery& q) {
  if (c.destroyed()) return false;
  // An interface T or an unregistered component has no type links to walk, so the cast decides.
  if (!q.type || !c.type()) return q.isA(c);
  const bool is = c.type()->IsA(*q.type);
  assert(is == q.isA(c) && "a registered component type names a base other than its C++ base");
  return is;
}

Component* FindComponent(const GameObject& go, const ComponentQuery& q) {
  for (const auto& c : go.components())
    if (Matches(*c, q)) return c.get();
  return nullptr;
}

Component* FindComponentInChildren(const GameObject& go, const ComponentQuery& q, bool includeInactive) {
  // Templates are never active in the hierarchy, so they are let through or searches inside them
  // would find nothing. An inactive object ends the search of its whole subtree.
  if (!includeInactive && !go.activeInHierarchy() && !go.isTemplate()) return nullptr;
  if (Component* c = FindComponent(go, q)) return c;
  for (const auto& ch : go.children())
    if (Component* c = FindComponentInChildren(*ch, q, includeInactive)) return c;
  return nullptr;
}

// Reports parents before children, in order. The callback must not add or remove components or
// children on the objects being walked, since that would invalidate these loops.
void FindComponentsInChildren(const GameObject& go, const ComponentQuery& q, bool includeInactive,
                              const std::function<void(Component&)>& found) {
  if (!includeInactive && !go.activeInHierarchy() && !go.isTemplate()) return;
  for (const auto& c : go.components())
    if (Matches(*c, q)) found(*c);
  for (const auto& ch : go.children()) FindComponentsInChildren(*ch, q, includeInactive, found);
}

Component* FindComponentInParent(const GameObject& go, const ComponentQuery& q) {
  for (const GameObject* g = &go; g; g = g->parent())
    if (Component* c = FindComponent(*g, q)) return c;
  return nullptr;
}

}  // namespace detail

}  // namespace Engine
