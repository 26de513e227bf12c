#pragma once
// A node of the scene tree: name, tag, layer, active flag, a transform, components and ordered
// children, all owned. The lookups and additions by component type are templates defined in
// GameObject.hpp: include that where they are used (a use without it does not compile), and this
// header for the rest, so a change to them rebuilds only their users.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Transform.hpp"

namespace Engine {

class Component;
class Transform;
class Scene;
class Runtime;
struct TypeInfo;

class GameObject final : public Object {
 public:
  /// Game objects are made by a Runtime (scenes, templates, Instantiate) or by tests through
  /// Runtime::CreateObject.
  GameObject(Runtime& runtime, std::string name, bool rectTransform);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t);
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void SetLayer(int l) { layer_ = l; }

  bool activeSelf() const { return activeSelf_; }
  /// Active itself, every parent active, and part of a running scene (templates never are).
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool on);

  Transform& transform() const { return *transform_; }
  Runtime& runtime() const { return *runtime_; }
  Scene* scene() const { return scene_; }
  bool isTemplate() const { return isTemplate_; }

  // Hierarchy. Children are ordered; the order is the draw and update order.
  GameObject* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  GameObject* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  /// Direct child by name; with '/' in the name, a path of children.
  GameObject* FindChild(std::string_view path) const;
  int siblingIndex() const;
  void SetSiblingIndex(int index);
  /// Full path from the scene root, names joined with '/'.
  std::string Path() const;

  // Components.
  /// Adds a component of registered type `typeName`; null when the name is unknown.
  Component* AddComponent(std::string_view typeName);
  /// The new T (GameObject.hpp).
  template <class T>
  auto& AddComponent();
  Component& AddComponent(std::unique_ptr<Component> c, const TypeInfo* type);
  // Used while building detached trees (loader, copies): no lifecycle calls.
  void SetActiveNoNotify(bool on) { activeSelf_ = on; }
  void AdoptChildNoNotify(std::unique_ptr<GameObject> child);
  /// Hands every child over, detached, in order (the loader unpacking a group of roots).
  std::vector<std::unique_ptr<GameObject>> ReleaseChildrenNoNotify();
  void MarkAsTemplate();
  /// Adds without lifecycle calls (the loader and copies wake whole trees at once).
  Component& AddComponentNoWake(std::unique_ptr<Component> c, const TypeInfo* type);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  /// The first live T, or null (GameObject.hpp, as the ones below).
  template <class T>
  auto GetComponent() const;
  Component* GetComponent(std::string_view typeName) const;
  template <class T>
  auto GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  auto GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  auto GetComponentInParent() const;

 private:
  friend class Runtime;
  friend class SceneTree;
  friend class Scene;
  /// Sets activeInHierarchy and the copy each component keeps.
  void SetActiveInHierarchy(bool on);

  // What every frame reads of a crowd's objects comes first, within one cache line.
  Runtime* runtime_;
  Scene* scene_ = nullptr;
  GameObject* parent_ = nullptr;
  Transform* transform_ = nullptr;  // components_[0]
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;  // set through SetActiveInHierarchy only
  bool isTemplate_ = false;
  bool destroying_ = false;
  bool detachLater_ = false;  // destroyed in a batch; leaves its parent's list at the batch's end
  int layer_ = 0;
  std::string name_;
  std::string tag_ = "Untagged";
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<GameObject>> children_;
};

}  // namespace Engine
