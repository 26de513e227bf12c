/*
 * Moves game objects and components into, around and out of the scene tree and makes the lifecycle
 * calls each change brings. Parents and scenes own objects through unique_ptr lists; a destroyed
 * one passes from there to the graveyard, where its memory stays valid until FreeGraveyard.
 * Destruction holds a Lock, and meanwhile moves and further destroys queue themselves for Flush,
 * which runs when the last Lock goes. Activation only counts a Walk: it settles the active flags
 * first, then makes the calls. An awakened component waits in pendingStart_ for RunStarts.
 */
#include "engine/core/SceneTree.hpp"

#include <algorithm>

#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transform.hpp"
#include "engine/time/Invoker.hpp"
#include "engine/time/RoutineScheduler.hpp"

namespace Engine {

namespace {

// A callback that keeps queueing changes for ever would otherwise never let the flush end.
constexpr size_t kMaxChangesPerFlush = 100000;

void MarkTreeDestroyed(GameObject& go, auto&& mark) {
  for (const auto& c : go.components()) mark(*c);
  for (const auto& ch : go.children()) MarkTreeDestroyed(*ch, mark);
  mark(go);
}

}  // namespace

/// Held while the tree calls into game code from one of its own walks; the last one to go
/// applies what was queued meanwhile.
class SceneTree::Lock {
 public:
  explicit Lock(SceneTree& tree) : tree_(tree) { ++tree_.lock_; }
  ~Lock() {
    if (--tree_.lock_ == 0) tree_.Flush();
  }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  SceneTree& tree_;
};

void SceneTree::SetSceneRecursive(GameObject& go, Scene* s) {
  if (s) s->MarkDirty();
  std::vector<GameObject*> stack{&go};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    // True only for a change between no scene and some scene: null to A enters the type lists, A
    // to null leaves them, and A to B changes nothing, since the lists span all loaded scenes.
    if (!g->scene_ != !s)
      for (const auto& c : g->components_) s ? typeLists_.Enter(*c) : typeLists_.Leave(*c);
    g->scene_ = s;
    for (const auto& ch : g->children_) stack.push_back(ch.get());
  }
}

SceneTree::SceneTree(Runtime& runtime, RoutineScheduler& routines, Invoker& invoker)
    : runtime_(runtime), routines_(routines), invoker_(invoker) {}

SceneTree::~SceneTree() = default;

// ---- the queue -------------------------------------------------------------------------------

void SceneTree::Defer(std::function<void()> change) { queued_.push_back(std::move(change)); }

void SceneTree::Flush() {
  if (flushing_) return;  // the outer flush picks up what a change queues
  flushing_ = true;
  size_t applied = 0;
  while (!queued_.empty()) {
    // Counts before applying, so 100000 changes run and a 100001st is dropped with the rest.
    if (++applied > kMaxChangesPerFlush) {
      Log::Error("The scene tree dropped " + std::to_string(queued_.size()) +
                 " changes: OnDestroy calls keep asking for more");
      queued_.clear();
      break;
    }
    auto change = std::move(queued_.front());
    queued_.pop_front();
    change();
  }
  flushing_ = false;
}

bool SceneTree::Dying(const GameObject& go) const {
  for (const GameObject* g = &go; g; g = g->parent_)
    if (g->destroying_ || g->destroyed()) return true;
  return false;
}

// The object goes to the graveyard instead of being freed, because Place and AddComponent still
// return a reference to it. It gets no OnDestroy here, and Leave passes over a component that is
// in no list.
void SceneTree::Refuse(std::unique_ptr<Object> obj, const std::string& why) {
  Log::Error(why);
  auto mark = [](Object& o) { o.MarkDestroyed(); };
  if (auto* go = dynamic_cast<GameObject*>(obj.get())) {
    typeLists_.LeaveTree(*go);
    MarkTreeDestroyed(*go, mark);
  } else {
    if (auto* c = dynamic_cast<Component*>(obj.get())) typeLists_.Leave(*c);
    mark(*obj);
  }
  graveyard_.push_back(std::move(obj));
}

// ---- structure -------------------------------------------------------------------------------

GameObject& SceneTree::Place(std::unique_ptr<GameObject> owned, Scene& scene, GameObject* parent) {
  GameObject& go = *owned;
  go.isTemplate_ = false;
  if (parent && Dying(*parent)) {
    Refuse(std::move(owned), "\"" + go.name() + "\" cannot be added under \"" + parent->Path() +
                                 "\": that object is being destroyed");
    return go;
  }
  // The parent's scene wins; the argument counts only for a root or under a parent that has none.
  Scene& target = parent && parent->scene_ ? *parent->scene_ : scene;
  if (target.unloading_) {
    Refuse(std::move(owned),
           "\"" + go.name() + "\" cannot be added to scene '" + target.name() + "': it is being unloaded");
    return go;
  }
  if (parent) {
    go.parent_ = parent;
    parent->children_.push_back(std::move(owned));
  } else {
    go.parent_ = nullptr;
    target.roots_.push_back(std::move(owned));
  }
  SetSceneRecursive(go, &target);
  go.transform().MarkChangedFromRuntime();
  return go;
}

std::vector<std::unique_ptr<GameObject>>* SceneTree::ListOf(GameObject& go) {
  return go.parent_ ? &go.parent_->children_ : (go.scene_ ? &go.scene_->roots_ : nullptr);
}

// Leaves scene_ as it was, so a later SetSceneRecursive to another scene sees a move between
// scenes and keeps the type list entries. The result is null when no list holds the object.
std::unique_ptr<GameObject> SceneTree::Detach(GameObject& go) {
  auto* v = ListOf(go);
  std::unique_ptr<GameObject> owned;
  if (v) {
    auto it = std::find_if(v->begin(), v->end(), [&](const auto& p) { return p.get() == &go; });
    if (it != v->end()) {
      owned = std::move(*it);
      v->erase(it);
    }
  }
  if (go.scene_) go.scene_->MarkDirty();
  go.parent_ = nullptr;
  Transform::MarkParentChanged();
  return owned;
}

void SceneTree::SetParent(GameObject& go, GameObject* parent, bool worldPositionStays) {
  if (locked()) {
    Ref<GameObject> g(go), p(parent);
    // An empty p can mean two things by the time this runs: the caller asked for a root, or the
    // parent died in between. hadParent tells them apart, so a lost parent does not turn the
    // object into a root.
    Defer([this, g, p, hadParent = parent != nullptr, worldPositionStays] {
      if (!g) return;  // destroyed in the walk that queued the move
      if (hadParent && !p) {
        Log::Warning("SetParent of \"" + g->Path() + "\" dropped: the new parent was destroyed");
        return;
      }
      Reparent(*g, p.get(), worldPositionStays);
    });
    return;
  }
  Reparent(go, parent, worldPositionStays);
}

void SceneTree::Reparent(GameObject& go, GameObject* newParent, bool worldPositionStays) {
  if (go.parent_ == newParent) return;
  for (GameObject* p = newParent; p; p = p->parent_)
    if (p == &go) return;  // would make a cycle
  if (newParent && Dying(*newParent)) {
    Log::Error("\"" + go.Path() + "\" cannot move under \"" + newParent->Path() +
               "\": that object is being destroyed");
    return;
  }
  // Read before Detach, because the world values depend on the old parent chain.
  Transform& t = go.transform();
  Vector3 wp = t.position();
  Vector3 we = t.eulerAngles();
  Vector3 ws = t.lossyScale();
  Scene* oldScene = go.scene_;
  Scene* newScene = newParent ? newParent->scene_ : (oldScene ? oldScene : &runtime_.activeScene());
  auto owned = Detach(go);
  if (!owned) return;  // a template or a detached tree: nothing owns it here
  if (newParent) {
    go.parent_ = newParent;
    newParent->children_.push_back(std::move(owned));
  } else {
    newScene->roots_.push_back(std::move(owned));
  }
  SetSceneRecursive(go, newScene);
  t.MarkChangedFromRuntime();
  if (worldPositionStays) {
    t.SetPosition(wp);
    t.SetEulerAngles(we);
    Vector3 ps = newParent ? newParent->transform().lossyScale() : Vector3{1, 1, 1};
    // World scale divided by the parent's: 6 under a parent of 2 stores 3, and 3 times 2 is 6
    // again. Under a parent scale of 0 the 6 itself is stored, which avoids a division by zero.
    auto div = [](float a, float b) { return b != 0.0f ? a / b : a; };
    t.SetLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
  }
  // The move can change the active state: under an inactive parent an active subtree gets
  // OnDisable, under an active one Awake or OnEnable as due.
  Wake(go);
}

void SceneTree::SetSiblingIndex(GameObject& go, int index) {
  if (locked()) {
    Defer([this, g = Ref<GameObject>(go), index] {
      if (g) SetSiblingIndex(*g, index);
    });
    return;
  }
  auto* v = ListOf(go);
  if (!v) return;
  auto it = std::find_if(v->begin(), v->end(), [&](const auto& p) { return p.get() == &go; });
  if (it == v->end()) return;
  auto owned = std::move(*it);
  v->erase(it);
  // The object is already out, so size() is the last valid place. With three siblings two remain,
  // and an index of 5 becomes 2, the end; a negative one becomes 0.
  index = std::clamp(index, 0, static_cast<int>(v->size()));
  v->insert(v->begin() + index, std::move(owned));
  if (go.scene_) go.scene_->MarkDirty();
}

void SceneTree::MoveRootToScene(GameObject& go, Scene& scene) {
  if (locked()) {
    Defer([this, g = Ref<GameObject>(go), &scene] {
      if (g) MoveRootToScene(*g, scene);
    });
    return;
  }
  GameObject* root = &go;
  while (root->parent_) root = root->parent_;
  if (root->scene_ == &scene || !root->scene_ || Dying(*root)) return;
  auto owned = Detach(*root);
  if (!owned) return;
  scene.roots_.push_back(std::move(owned));
  // No Wake and no transform mark: the root has no parent before or after and has a scene both
  // times, so neither its active state nor its world position changes.
  SetSceneRecursive(*root, &scene);
}

// Not queued while the tree is locked, since the caller gets the component back at once. On an
// inactive object it stays asleep until Collect finds the object turning active.
Component& SceneTree::AddComponent(GameObject& go, std::unique_ptr<Component> c, const TypeInfo* type) {
  Component& ref = go.AddComponentNoWake(std::move(c), type);
  if (Dying(go)) {
    auto it = std::find_if(go.components_.begin(), go.components_.end(),
                           [&](const auto& p) { return p.get() == &ref; });
    std::unique_ptr<Component> owned = std::move(*it);
    go.components_.erase(it);
    Refuse(std::move(owned), "AddComponent(" + ref.typeName() + ") on \"" + go.Path() +
                                 "\" refused: the object is being destroyed");
    return ref;
  }
  if (go.scene_) go.scene_->MarkDirty();
  if (go.activeInHierarchy_) AwakeAndEnable(ref);
  return ref;
}

// ---- destruction -----------------------------------------------------------------------------

void SceneTree::DestroyNow(Object& obj) {
  if (obj.destroyed()) return;
  auto* go = dynamic_cast<GameObject*>(&obj);
  auto* c = go ? nullptr : dynamic_cast<Component*>(&obj);
  if (!go && !c) return;
  if (c && dynamic_cast<Transform*>(c)) {
    Log::Error("Destroying the transform component is not permitted; destroy the game object \"" +
               c->gameObject().Path() + "\" instead");
    return;
  }
  // Already on its way out: the walk under way gives it its one OnDestroy.
  if (go ? Dying(*go) : (c->destroying_ || Dying(c->gameObject()))) return;
  if (locked()) {
    Defer([this, target = Ref<Object>(&obj)] {
      if (Object* o = target.get()) DestroyNow(*o);
    });
    return;
  }
  if (go)
    DestroyObject(*go);
  else
    DestroyComponent(*c);
}

// Stops timers, then calls OnDisable if OnEnable was reported, then OnDestroy if the component was
// ever awakened. The destroying_ check makes a second call do nothing.
void SceneTree::TearDown(Component& c) {
  if (c.destroying_ || c.destroyed()) return;
  c.destroying_ = true;
  if (c.hadTimers_) {
    routines_.StopAll(&c);
    invoker_.Cancel(c);
  }
  if (c.enableNotified_) {
    // Cleared before the call, so a change of enabled_ made inside OnDisable cannot report it a
    // second time.
    c.enableNotified_ = false;
    runtime_.Guard("OnDisable", &c, [&c] { c.OnDisable(); });
  }
  if (c.awoken_) runtime_.Guard("OnDestroy", &c, [&c] { c.OnDestroy(); });
}

void SceneTree::DestroyObject(GameObject& go) {
  // Held to the end of the function, so queued changes run only after the subtree is marked
  // destroyed and detached, or noted for the batch.
  Lock lock(*this);
  // The whole subtree is marked first, so a call made from any OnDestroy in it sees all of it
  // as going; then children before parents, later siblings and components first.
  std::vector<GameObject*> order;
  // Fills order bottom up. For A with children B and C, and D under C, it gives D, C, B, A.
  auto collect = [&](auto& self, GameObject& g) -> void {
    g.destroying_ = true;
    for (size_t i = g.children_.size(); i-- > 0;) self(self, *g.children_[i]);
    order.push_back(&g);
  };
  collect(collect, go);
  for (GameObject* g : order) {
    // Index from the end each time: a refused AddComponent leaves the list as it was.
    for (size_t i = g->components_.size(); i-- > 0;)
      if (i < g->components_.size()) TearDown(*g->components_[i]);
    g->SetActiveInHierarchy(false);
  }
  // Handles empty now; the memory lives to the end of the frame, since a pass may still be
  // walking over it.
  typeLists_.LeaveTree(go);
  MarkTreeDestroyed(go, [](Object& o) { o.MarkDestroyed(); });
  if (batching_)
    DetachLater(go);
  else if (auto owned = Detach(go))
    graveyard_.push_back(std::move(owned));
}

// The slot keeps owning the object until EndDestroyBatch. The insert succeeds on the first meeting
// alone, so ten dead siblings put their shared list in listsToClose_ once.
void SceneTree::DetachLater(GameObject& go) {
  auto* v = ListOf(go);
  if (!v) return;
  if (go.scene_) go.scene_->MarkDirty();
  go.detachLater_ = true;
  detachLater_.push_back(&go);
  if (listSeen_.insert(v).second) listsToClose_.push_back(v);
}

void SceneTree::BeginDestroyBatch() { batching_ = true; }

void SceneTree::EndDestroyBatch() {
  batching_ = false;
  // Each list once: the dead are let go of (they are held in detachLater_), the rest close up.
  for (auto* v : listsToClose_) {
    // Closes the gaps in place and keeps the order. For A, x, B with x dead: A stays, x is
    // released, B moves to slot 1 and kept ends at 2. The dead are released, not reset, since the
    // bare pointers in detachLater_ become owners again below.
    size_t kept = 0;
    for (size_t i = 0; i < v->size(); ++i) {
      auto& slot = (*v)[i];
      if (slot->detachLater_)
        slot.release();
      else if (kept++ != i)
        (*v)[kept - 1] = std::move(slot);
    }
    v->resize(kept);
  }
  listsToClose_.clear();
  listSeen_.clear();
  // Into the graveyard in the order destroyed, as without the batch.
  graveyard_.reserve(graveyard_.size() + detachLater_.size());
  for (GameObject* go : detachLater_) {
    go->detachLater_ = false;
    go->parent_ = nullptr;
    graveyard_.emplace_back(go);
  }
  if (!detachLater_.empty()) Transform::MarkParentChanged();
  detachLater_.clear();
}

void SceneTree::DestroyComponent(Component& c) {
  Lock lock(*this);
  GameObject& go = c.gameObject();
  TearDown(c);
  typeLists_.Leave(c);
  c.MarkDestroyed();
  // Looked up after TearDown, because OnDisable or OnDestroy may have added components and so
  // moved the list's storage.
  auto it = std::find_if(go.components_.begin(), go.components_.end(),
                         [&](const auto& p) { return p.get() == &c; });
  if (it != go.components_.end()) {
    graveyard_.push_back(std::move(*it));
    go.components_.erase(it);
  }
  if (go.scene_) go.scene_->MarkDirty();
}

void SceneTree::Unload(Scene& scene) {
  // Set first, so Place refuses newcomers even from the OnDestroy calls below. back() is read
  // afresh each turn, since changes flushed after one root may remove others. The loop counts on
  // DestroyObject detaching at once, which it does outside a destroy batch.
  scene.unloading_ = true;
  // Reverse order, so later objects (which may point at earlier ones) go first. Nothing can
  // enter the scene now, so each turn leaves one root fewer.
  while (!scene.roots_.empty()) DestroyObject(*scene.roots_.back());
}

void SceneTree::FreeGraveyard() {
  // Must come before the clear: pendingStart_ holds bare pointers, and asking a freed component
  // whether it is destroyed would read freed memory.
  std::erase_if(pendingStart_, [](Component* c) { return c->destroyed(); });
  graveyard_.clear();
}

// ---- activation ------------------------------------------------------------------------------

// Counts an activation walk; changes made inside it still apply at once.
class SceneTree::Walk {
 public:
  explicit Walk(SceneTree& tree) : tree_(tree) { ++tree_.walking_; }
  ~Walk() { --tree_.walking_; }
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;

 private:
  SceneTree& tree_;
};

void SceneTree::Wake(GameObject& root) {
  Walk walk(*this);
  std::vector<GameObject*> on, off;
  bool parentActive = root.parent_ ? root.parent_->activeInHierarchy_ : (root.scene_ != nullptr);
  Collect(root, parentActive, on, off);
  Activate(on);
  Deactivate(off);
}

// Takes roots: each counts as having an active parent when it has a scene. The flags of all trees
// are settled before the first callback, so an Awake in one can rely on those of the others.
void SceneTree::WakeAll(const std::vector<GameObject*>& roots) {
  Walk walk(*this);
  std::vector<GameObject*> on, off;
  for (GameObject* r : roots)
    if (!r->destroyed()) Collect(*r, r->scene_ != nullptr, on, off);
  Activate(on);
  Deactivate(off);
}

// Sets the flags top down and lists only objects whose state changed, parents before children. The
// new state is passed on, so a child with activeSelf_ set under an inactive parent gets false. It
// goes on below unchanged objects too, since something further down may be out of date.
void SceneTree::Collect(GameObject& go, bool parentActive, std::vector<GameObject*>& on,
                        std::vector<GameObject*>& off) {
  bool now = parentActive && go.activeSelf_ && go.scene_ && !go.isTemplate_ && !go.destroying_;
  if (now != go.activeInHierarchy_) {
    go.SetActiveInHierarchy(now);
    (now ? on : off).push_back(&go);
  }
  for (auto& ch : go.children_) Collect(*ch, now, on, off);
}

void SceneTree::AwakeAndEnable(Component& c) {
  if (!c.awoken_) {
    // Set before the call, as is enableNotified_ below, so a nested wake from inside Awake or
    // OnEnable does not repeat it.
    c.awoken_ = true;
    pendingStart_.push_back(&c);
    runtime_.Guard("Awake", &c, [&c] { c.Awake(); });
  }
  // Asked after Awake, which may have disabled or destroyed the component or deactivated its
  // object.
  if (c.enabled_ && !c.enableNotified_ && !c.destroyed() && c.gameObject_->activeInHierarchy_) {
    c.enableNotified_ = true;
    runtime_.Guard("OnEnable", &c, [&c] { c.OnEnable(); });
  }
}

namespace {
// Handles, not pointers: an earlier call may destroy a later object. Components are indexed
// afresh each turn, since a call may add one.
template <class F>
void ForEachComponentOf(const std::vector<GameObject*>& objs, F&& f) {
  std::vector<Ref<GameObject>> refs(objs.begin(), objs.end());
  for (auto& r : refs)
    if (GameObject* go = r.get())
      for (size_t i = 0; i < go->components().size(); ++i) f(*go, *go->components()[i]);
}
}  // namespace

void SceneTree::Activate(const std::vector<GameObject*>& objs) {
  // Per object, per component: Awake (first time only) then OnEnable.
  ForEachComponentOf(objs, [this](GameObject& go, Component& c) {
    if (!c.destroyed() && go.activeInHierarchy_) AwakeAndEnable(c);
  });
}

void SceneTree::Deactivate(const std::vector<GameObject*>& objs) {
  ForEachComponentOf(objs, [this](GameObject&, Component& c) {
    // Applies to disabled components too. Calls held by invoker_ are left alone here; TearDown
    // cancels those.
    if (c.hadTimers_) routines_.StopAll(&c);  // deactivation stops routines
    if (c.enableNotified_) {
      c.enableNotified_ = false;
      runtime_.Guard("OnDisable", &c, [&c] { c.OnDisable(); });
    }
  });
}

// Expects enabled_ to hold the new value already. On an inactive object no callback runs now;
// AwakeAndEnable reads enabled_ when the object turns active. Disabling, unlike deactivation, does
// not stop routines here.
void SceneTree::OnEnabledChanged(Component& c) {
  Walk walk(*this);
  GameObject& go = c.gameObject();
  if (go.scene_) go.scene_->BumpVersion();
  if (!go.activeInHierarchy_) return;
  if (c.enabled_) {
    AwakeAndEnable(c);
  } else if (c.enableNotified_) {
    c.enableNotified_ = false;
    runtime_.Guard("OnDisable", &c, [&c] { c.OnDisable(); });
  }
}

void SceneTree::RunStarts(Scene& persistent, Scene& active) {
  if (pendingStart_.empty()) return;
  // Refresh tree indices, then start in tree order (persistent scene first).
  persistent.lists();
  active.lists();
  std::vector<Component*> ready;
  // Works on a copy: a Start may wake new components, which join pendingStart_ and wait for the
  // next call. Inactive or disabled ones are passed over and stay pending.
  for (Component* c : pendingStart_)
    if (!c->destroyed() && !c->started_ && c->isActiveAndEnabled()) ready.push_back(c);
  std::stable_sort(ready.begin(), ready.end(), [](Component* a, Component* b) {
    // Scene order decides first, then the place in the tree: order 0 with index 7 starts before
    // order 1 with index 2.
    int sa = a->gameObject().scene() ? a->gameObject().scene()->order() : 0;
    int sb = b->gameObject().scene() ? b->gameObject().scene()->order() : 0;
    return sa != sb ? sa < sb : a->treeIndex_ < b->treeIndex_;
  });
  // Marked one at a time: an earlier Start may deactivate a later component, which then
  // keeps waiting for its first active frame.
  for (Component* c : ready) {
    if (c->destroyed() || c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    runtime_.Guard("Start", c, [c] { c->Start(); });
  }
  std::erase_if(pendingStart_, [](Component* c) { return c->destroyed() || c->started_; });
}

}  // namespace Engine
