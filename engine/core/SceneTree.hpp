#pragma once
// The one owner of every change to the scene tree: roots, children, sibling order, components,
// activation, and the lifecycle calls that go with them (Awake, OnEnable, Start, OnDisable,
// OnDestroy).
//
// Deferral rule. While the tree walks itself and calls into game code (Awake and OnEnable when
// objects become active, OnDisable when they stop, OnDisable and OnDestroy when they are
// destroyed), it is locked: a change asked for from inside such a call (destroy now, reparent,
// sibling order, a move to the persistent scene, removing a component) is queued and applied,
// in the order asked, right after the walk that was running. Something that would join an
// object being destroyed (a component, a child, a copy) or a scene being unloaded is refused
// with an error. So every component gets exactly one OnDestroy, and an unload always ends.
// Update passes, delayed calls and routines run over snapshots, so changes made there apply at
// once (the new parent is in place when SetParent returns).
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/TypeLists.hpp"

namespace Engine {

class Runtime;
class Object;
class GameObject;
class Component;
class Scene;
class RoutineScheduler;
class Invoker;
struct TypeInfo;

class SceneTree {
 public:
  SceneTree(Runtime& runtime, RoutineScheduler& routines, Invoker& invoker);
  ~SceneTree();
  SceneTree(const SceneTree&) = delete;
  SceneTree& operator=(const SceneTree&) = delete;

  // ---- structure ----
  /// Puts a detached tree at the end of `parent`'s children, or of `scene`'s roots, without
  /// waking it. When the place is being destroyed or unloaded the tree is refused: an error is
  /// logged and the returned object reads as destroyed.
  GameObject& Place(std::unique_ptr<GameObject> go, Scene& scene, GameObject* parent);
  /// Re-parents (null: a root of its scene); with worldPositionStays the world position,
  /// rotation and scale are kept.
  void SetParent(GameObject& go, GameObject* parent, bool worldPositionStays);
  void SetSiblingIndex(GameObject& go, int index);
  /// Moves the root above `go` to `scene` (DontDestroyOnLoad).
  void MoveRootToScene(GameObject& go, Scene& scene);
  /// Adds and, on an active object, wakes the component at once. Refused (error logged, the
  /// component reads as destroyed) on an object that is being destroyed.
  Component& AddComponent(GameObject& go, std::unique_ptr<Component> c, const TypeInfo* type);
  /// Destroys now: OnDisable and OnDestroy run, handles empty. Queued while the tree is locked.
  void DestroyNow(Object& obj);
  /// Destroys every root of the scene; nothing may enter it from then on.
  void Unload(Scene& scene);
  /// Between these two, destroyed objects stay in their parent's list (read as destroyed and
  /// inactive) and leave all lists in one pass at the end: a frame that destroys hundreds of
  /// siblings costs one pass over the siblings, not one search each.
  void BeginDestroyBatch();
  void EndDestroyBatch();

  // ---- activation ----
  /// Brings the active-in-hierarchy state of `root` and everything below up to date, with
  /// Awake, OnEnable and OnDisable as they fall due.
  void Wake(GameObject& root);
  /// Wakes several trees as one, every Awake and OnEnable after all are in place (a scene load).
  void WakeAll(const std::vector<GameObject*>& roots);
  void OnEnabledChanged(Component& c);
  /// Runs the pending Starts of components that are active and enabled, in tree order
  /// (persistent scene first).
  void RunStarts(Scene& persistent, Scene& active);

  /// Frees what was destroyed this frame; nothing may point at it any more.
  void FreeGraveyard();
  /// True while the tree walks itself and calls into game code.
  bool locked() const { return lock_ > 0; }
  /// True while any lifecycle walk runs (activation included): a scene unloaded now would free
  /// the component whose Awake, OnEnable or OnDisable is still on the stack.
  bool busy() const { return lock_ > 0 || walking_ > 0; }
  /// The components of the loaded scenes by type, kept as the tree changes.
  TypeLists& typeLists() { return typeLists_; }

 private:
  class Lock;
  class Walk;
  void Defer(std::function<void()> change);
  void Flush();
  bool Dying(const GameObject& go) const;
  void Refuse(std::unique_ptr<Object> obj, const std::string& why);
  void SetSceneRecursive(GameObject& go, Scene* s);
  std::unique_ptr<GameObject> Detach(GameObject& go);
  /// The list that holds `go` (its parent's children or its scene's roots); null if none.
  static std::vector<std::unique_ptr<GameObject>>* ListOf(GameObject& go);
  void DetachLater(GameObject& go);
  void Reparent(GameObject& go, GameObject* parent, bool worldPositionStays);
  void Collect(GameObject& go, bool parentActive, std::vector<GameObject*>& on,
               std::vector<GameObject*>& off);
  void Activate(const std::vector<GameObject*>& objs);
  void Deactivate(const std::vector<GameObject*>& objs);
  void AwakeAndEnable(Component& c);
  void DestroyObject(GameObject& go);
  void DestroyComponent(Component& c);
  void TearDown(Component& c);

  Runtime& runtime_;
  RoutineScheduler& routines_;
  Invoker& invoker_;
  int lock_ = 0;
  int walking_ = 0;  // activation walks under way
  bool flushing_ = false;
  std::deque<std::function<void()>> queued_;
  std::vector<Component*> pendingStart_;
  std::vector<std::unique_ptr<Object>> graveyard_;
  bool batching_ = false;
  std::vector<GameObject*> detachLater_;                                 // in the order destroyed
  std::vector<std::vector<std::unique_ptr<GameObject>>*> listsToClose_;  // in the order first met
  std::unordered_set<const void*> listSeen_;
  TypeLists typeLists_;
};

}  // namespace Engine
