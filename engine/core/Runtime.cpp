#include "engine/core/Runtime.hpp"

#include <algorithm>

#include "engine/content/AssetDatabase.hpp"
#include "engine/content/Registry.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Input.hpp"
#include "engine/platform/Log.hpp"

namespace Engine {

namespace {
Runtime* current = nullptr;
}

Runtime::Runtime(std::filesystem::path contentRoot)
    : contentRoot_(std::move(contentRoot)),
      routines_(time_),
      invoker_(time_),
      assets_(std::make_unique<AssetDatabase>(*this, contentRoot_)),
      input_(std::make_unique<Input>()),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad", 0)),
      active_(std::make_unique<Scene>("Untitled", sceneCounter_++)) {
  Registry::Instance().Finalize();
  if (!current) current = this;
}

Runtime::~Runtime() {
  // Scenes go first, while every service their objects may call in OnDestroy still exists.
  UnloadScene(active_);
  UnloadScene(persistent_);
  routines_.Collect();
  FreeGraveyard();
  systems_.clear();
  if (current == this) current = nullptr;
}

Runtime* Runtime::Current() { return current; }
void Runtime::MakeCurrent() { current = this; }

// ---- frame loop ------------------------------------------------------------------------------

void Runtime::Frame(double rawSeconds) {
  MakeCurrent();
  time_.BeginFrame(rawSeconds);
  for (auto& s : systems_) s->OnBeginFrame();
  // Components that became active since the last frame start before their first fixed step.
  RunStarts();
  RunFixedSteps();
  RunStarts();
  RunPass(&Scene::Lists::update, &Component::Update);
  invoker_.Tick();
  routines_.Tick();
  for (auto& s : systems_) s->OnAnimate();
  RunPass(&Scene::Lists::lateUpdate, &Component::LateUpdate);
  for (auto& s : systems_) s->OnRender();
  EndOfFrame();
  for (auto& s : systems_) s->OnEndFrame();
  input_->EndFrame();
  ApplySceneLoad();
}

void Runtime::Run(int frames, double frameSeconds) {
  for (int i = 0; i < frames && !Application::quitRequested(); ++i) Frame(frameSeconds);
}

void Runtime::RunFixedSteps() {
  fixedAccumulator_ += time_.deltaTime();
  // A small tolerance keeps 0.02 s frames at exactly one step despite rounding.
  while (fixedAccumulator_ >= Time::kFixedDeltaTime - 1e-6) {
    fixedAccumulator_ -= Time::kFixedDeltaTime;
    time_.SetInFixedStep(true);
    RunPass(&Scene::Lists::fixedUpdate, &Component::FixedUpdate);
    for (auto& s : systems_) s->OnPhysicsStep(Time::kFixedDeltaTime);
    time_.SetInFixedStep(false);
  }
}

void Runtime::RunStarts() {
  if (pendingStart_.empty()) return;
  // Refresh tree indices, then start in tree order (persistent scene first).
  persistent_->lists();
  active_->lists();
  std::vector<Component*> ready;
  for (Component* c : pendingStart_)
    if (!c->destroyed() && !c->started_ && c->isActiveAndEnabled()) ready.push_back(c);
  std::stable_sort(ready.begin(), ready.end(), [](Component* a, Component* b) {
    int sa = a->gameObject().scene() ? a->gameObject().scene()->order() : 0;
    int sb = b->gameObject().scene() ? b->gameObject().scene()->order() : 0;
    return sa != sb ? sa < sb : a->treeIndex_ < b->treeIndex_;
  });
  // Marked one at a time: an earlier Start may deactivate a later component, which then
  // keeps waiting for its first active frame.
  for (Component* c : ready) {
    if (c->destroyed() || c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    Guard("Start", c, [c] { c->Start(); });
  }
  std::erase_if(pendingStart_, [](Component* c) { return c->destroyed() || c->started_; });
}

void Runtime::RunPass(std::vector<Component*> Scene::Lists::*list, void (Component::*hook)()) {
  for (Scene* s : {persistent_.get(), active_.get()}) {
    // The lists are only rebuilt between passes; objects added during this pass wait.
    const std::vector<Component*> snapshot = s->lists().*list;
    for (Component* c : snapshot) {
      if (c->destroyed() || !c->started_ || !c->enabled_ || !c->gameObject_->activeInHierarchy_) continue;
      try {
        (c->*hook)();
      } catch (const std::exception& e) {
        Log::Error(c->typeName() + " on \"" + c->gameObject().Path() + "\": " + e.what());
      }
    }
  }
}

void Runtime::EndOfFrame() {
  double now = time_.timeAsDouble();
  // Destruction queued during the frame, and delayed destruction that is due. A destruction
  // may queue more; those wait for the next frame.
  std::vector<PendingDestroy> due;
  std::vector<PendingDestroy> later;
  for (auto& p : pendingDestroy_) (p.due <= now ? due : later).push_back(std::move(p));
  pendingDestroy_ = std::move(later);
  for (auto& p : due)
    if (Object* o = p.target.get()) DestroyImmediate(o);
  routines_.Collect();
  FreeGraveyard();
}

void Runtime::FreeGraveyard() {
  // Nothing may keep pointing at freed components.
  std::erase_if(pendingStart_, [](Component* c) { return c->destroyed(); });
  graveyard_.clear();
}

// ---- scenes ----------------------------------------------------------------------------------

bool Runtime::SceneExists(std::string_view name) const { return assets_->SceneExists(name); }

void Runtime::LoadScene(std::string_view name) {
  if (!SceneExists(name)) {
    Log::Error("Scene '" + std::string(name) +
               "' couldn't be loaded because it has not been added to the content (no scenes/" +
               std::string(name) + ".json)");
    return;
  }
  pendingScene_ = std::string(name);
}

void Runtime::ApplySceneLoad() {
  if (pendingScene_.empty()) return;
  std::string name = std::exchange(pendingScene_, {});
  LoadSceneNow(name);
}

Scene& Runtime::NewScene(std::string name) {
  UnloadScene(active_);
  routines_.Collect();
  FreeGraveyard();
  active_ = std::make_unique<Scene>(std::move(name), sceneCounter_++);
  return *active_;
}

bool Runtime::LoadSceneNow(std::string_view name) {
  MakeCurrent();
  ContentErrors errors;
  auto roots = assets_->BuildScene(name, errors);
  if (!errors.empty()) {
    for (auto& e : errors) Log::Error(e.ToString());
    return false;
  }
  for (auto& s : systems_) s->OnSceneUnloading(*active_);
  NewScene(std::string(name));
  for (auto& r : roots) {
    GameObject& go = *r;
    SetSceneRecursive(go, active_.get());
    active_->roots_.push_back(std::move(r));
    (void)go;
  }
  active_->MarkDirty();
  // Awake and OnEnable over the whole scene once every object exists.
  std::vector<GameObject*> on, off;
  for (const auto& r : active_->roots_) CollectTransitions(*r, true, on, off);
  Activate(on);
  for (auto& s : systems_) s->OnSceneLoaded(*active_);
  auto listeners = sceneLoaded_;
  for (auto& [id, fn] : listeners) {
    try {
      fn(*active_);
    } catch (const std::exception& e) {
      Log::Error(std::string("scene-loaded listener: ") + e.what());
    }
  }
  return true;
}

int Runtime::AddSceneLoadedListener(std::function<void(Scene&)> fn) {
  sceneLoaded_.emplace_back(nextListener_, std::move(fn));
  return nextListener_++;
}

void Runtime::RemoveSceneLoadedListener(int id) {
  std::erase_if(sceneLoaded_, [id](const auto& p) { return p.first == id; });
}

void Runtime::UnloadScene(std::unique_ptr<Scene>& s) {
  if (!s) return;
  // Reverse order, so later objects (which may point at earlier ones) go first.
  while (!s->roots_.empty()) DestroyImmediate(s->roots_.back().get());
}

// ---- objects ---------------------------------------------------------------------------------

std::unique_ptr<GameObject> Runtime::MakeDetachedObject(std::string name, bool rect) {
  return std::make_unique<GameObject>(*this, std::move(name), rect);
}

GameObject& Runtime::CreateObject(std::string name, GameObject* parent, bool rect) {
  return Adopt(MakeDetachedObject(std::move(name), rect), parent);
}

GameObject& Runtime::Adopt(std::unique_ptr<GameObject> goPtr, GameObject* parent) {
  GameObject& go = *goPtr;
  Scene* scene = parent ? parent->scene_ : active_.get();
  go.isTemplate_ = false;
  if (parent) {
    go.parent_ = parent;
    parent->children_.push_back(std::move(goPtr));
  } else {
    scene->roots_.push_back(std::move(goPtr));
  }
  SetSceneRecursive(go, scene);
  OnHierarchyChanged(go);
  Wake(go);
  return go;
}

void Runtime::SetSceneRecursive(GameObject& go, Scene* s) {
  go.scene_ = s;
  if (s) s->MarkDirty();
  for (auto& ch : go.children_) SetSceneRecursive(*ch, s);
}

void Runtime::Wake(GameObject& root) {
  std::vector<GameObject*> on, off;
  bool parentActive = root.parent_ ? root.parent_->activeInHierarchy_ : (root.scene_ != nullptr);
  CollectTransitions(root, parentActive, on, off);
  Activate(on);
  Deactivate(off);
}

void Runtime::CollectTransitions(GameObject& go, bool parentActive, std::vector<GameObject*>& on,
                                 std::vector<GameObject*>& off) {
  bool now = parentActive && go.activeSelf_ && go.scene_ && !go.isTemplate_ && !go.destroying_;
  if (now != go.activeInHierarchy_) {
    go.activeInHierarchy_ = now;
    (now ? on : off).push_back(&go);
  }
  for (auto& ch : go.children_) CollectTransitions(*ch, now, on, off);
}

void Runtime::Activate(const std::vector<GameObject*>& objs) {
  // Per object, per component: Awake (first time only) then OnEnable.
  std::vector<Ref<GameObject>> refs(objs.begin(), objs.end());
  for (auto& r : refs) {
    GameObject* go = r.get();
    if (!go) continue;
    for (size_t i = 0; i < go->components_.size(); ++i) {
      Component* c = go->components_[i].get();
      if (c->destroyed() || !go->activeInHierarchy_) continue;
      if (!c->awoken_) {
        c->awoken_ = true;
        pendingStart_.push_back(c);
        Guard("Awake", c, [c] { c->Awake(); });
      }
      if (c->enabled_ && !c->enableNotified_ && !c->destroyed() && go->activeInHierarchy_) {
        c->enableNotified_ = true;
        Guard("OnEnable", c, [c] { c->OnEnable(); });
      }
    }
  }
}

void Runtime::Deactivate(const std::vector<GameObject*>& objs) {
  std::vector<Ref<GameObject>> refs(objs.begin(), objs.end());
  for (auto& r : refs) {
    GameObject* go = r.get();
    if (!go) continue;
    for (size_t i = 0; i < go->components_.size(); ++i) {
      Component* c = go->components_[i].get();
      routines_.StopAll(c);  // deactivation stops routines
      if (c->enableNotified_) {
        c->enableNotified_ = false;
        Guard("OnDisable", c, [c] { c->OnDisable(); });
      }
    }
  }
}

void Runtime::OnActiveChanged(GameObject& go) {
  if (go.scene_) go.scene_->MarkDirty();
  Wake(go);
}

void Runtime::OnEnabledChanged(Component& c) {
  GameObject& go = c.gameObject();
  if (go.scene_) go.scene_->BumpVersion();
  if (!go.activeInHierarchy_) return;
  if (c.enabled_) {
    if (!c.awoken_) {
      c.awoken_ = true;
      pendingStart_.push_back(&c);
      Guard("Awake", &c, [&c] { c.Awake(); });
    }
    if (!c.enableNotified_ && c.enabled_) {
      c.enableNotified_ = true;
      Guard("OnEnable", &c, [&c] { c.OnEnable(); });
    }
  } else if (c.enableNotified_) {
    c.enableNotified_ = false;
    Guard("OnDisable", &c, [&c] { c.OnDisable(); });
  }
}

void Runtime::OnComponentAdded(Component& c) {
  GameObject& go = c.gameObject();
  if (go.scene_) go.scene_->MarkDirty();
  if (!go.activeInHierarchy_) return;
  c.awoken_ = true;
  pendingStart_.push_back(&c);
  Guard("Awake", &c, [&c] { c.Awake(); });
  if (c.enabled_ && !c.destroyed() && go.activeInHierarchy_) {
    c.enableNotified_ = true;
    Guard("OnEnable", &c, [&c] { c.OnEnable(); });
  }
}

void Runtime::OnHierarchyChanged(GameObject& go) {
  if (go.scene_) go.scene_->MarkDirty();
}

void Runtime::Destroy(Object* obj, float delay) {
  if (!obj || obj->destroyed()) return;
  if (auto* t = dynamic_cast<Transform*>(obj)) {
    Log::Error("Destroying the transform component is not permitted; destroy the game object \"" +
               t->gameObject().Path() + "\" instead");
    return;
  }
  pendingDestroy_.push_back({Ref<Object>(obj), time_.timeAsDouble() + std::max(0.0f, delay)});
}

void Runtime::DestroyImmediate(Object* obj) {
  if (!obj || obj->destroyed()) return;
  if (auto* go = dynamic_cast<GameObject*>(obj)) return DestroyObjectNow(*go);
  if (auto* c = dynamic_cast<Component*>(obj)) {
    if (dynamic_cast<Transform*>(c)) return Destroy(c);  // logs the refusal
    return DestroyComponentNow(*c);
  }
}

void Runtime::TearDown(GameObject& go) {
  // Children first, in reverse order; OnDisable then OnDestroy per component.
  go.destroying_ = true;
  for (size_t i = go.children_.size(); i-- > 0;) TearDown(*go.children_[i]);
  for (size_t i = go.components_.size(); i-- > 0;) {
    Component* c = go.components_[i].get();
    if (c->destroyed()) continue;
    routines_.StopAll(c);
    invoker_.Cancel(*c);
    if (c->enableNotified_) {
      c->enableNotified_ = false;
      Guard("OnDisable", c, [c] { c->OnDisable(); });
    }
    if (c->awoken_) Guard("OnDestroy", c, [c] { c->OnDestroy(); });
  }
  go.activeInHierarchy_ = false;
}

std::unique_ptr<GameObject> Runtime::Detach(GameObject& go) {
  std::unique_ptr<GameObject> owned;
  auto take = [&](std::vector<std::unique_ptr<GameObject>>& v) {
    for (auto it = v.begin(); it != v.end(); ++it)
      if (it->get() == &go) {
        owned = std::move(*it);
        v.erase(it);
        return;
      }
  };
  if (go.parent_)
    take(go.parent_->children_);
  else if (go.scene_)
    take(go.scene_->roots_);
  if (go.scene_) go.scene_->MarkDirty();
  go.parent_ = nullptr;
  return owned;
}

void Runtime::DestroyObjectNow(GameObject& go) {
  if (go.destroying_) return;
  TearDown(go);
  // Handles empty now; the memory lives to the end of the frame, since a pass may still be
  // walking over it.
  auto mark = [](auto& self, GameObject& g) -> void {
    for (auto& c : g.components_) c->MarkDestroyed();
    for (auto& ch : g.children_) self(self, *ch);
    g.MarkDestroyed();
  };
  mark(mark, go);
  auto owned = Detach(go);
  if (owned) graveyard_.push_back(std::move(owned));
}

void Runtime::DestroyComponentNow(Component& c) {
  GameObject& go = c.gameObject();
  routines_.StopAll(&c);
  invoker_.Cancel(c);
  if (c.enableNotified_) {
    c.enableNotified_ = false;
    Guard("OnDisable", &c, [&c] { c.OnDisable(); });
  }
  if (c.awoken_) Guard("OnDestroy", &c, [&c] { c.OnDestroy(); });
  c.MarkDestroyed();
  for (auto it = go.components_.begin(); it != go.components_.end(); ++it)
    if (it->get() == &c) {
      graveyard_.push_back(std::move(*it));
      go.components_.erase(it);
      break;
    }
  if (go.scene_) go.scene_->MarkDirty();
}

void Runtime::DontDestroyOnLoad(GameObject& go) {
  GameObject* root = &go;
  while (root->parent_) root = root->parent_;
  if (root->scene_ == persistent_.get() || !root->scene_) return;
  auto owned = Detach(*root);
  if (!owned) return;
  persistent_->roots_.push_back(std::move(owned));
  SetSceneRecursive(*root, persistent_.get());
}

Scene* Runtime::SceneOf(GameObject& go) const { return go.scene_; }

void Runtime::ForEachObject(const std::function<void(GameObject&)>& fn) const {
  auto visit = [&](auto& self, GameObject& g) -> void {
    if (g.destroyed()) return;
    fn(g);
    for (size_t i = 0; i < g.children_.size(); ++i) self(self, *g.children_[i]);
  };
  for (Scene* s : {active_.get(), persistent_.get()})
    for (size_t i = 0; i < s->roots_.size(); ++i) visit(visit, *s->roots_[i]);
}

namespace {
GameObject* FindPath(const std::vector<std::unique_ptr<GameObject>>& roots, std::string_view path,
                     bool activeOnly) {
  std::string_view first = path.substr(0, path.find('/'));
  std::string_view rest = first.size() < path.size() ? path.substr(first.size() + 1) : std::string_view{};
  // Depth first: the first object named `first` anywhere, then the rest as children.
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
  for (size_t i = 0; i < roots.size() && !found; ++i) visit(visit, *roots[i]);
  return found;
}
}  // namespace

GameObject* Runtime::Find(std::string_view name) const {
  if (GameObject* g = FindPath(active_->roots_, name, true)) return g;
  return FindPath(persistent_->roots_, name, true);
}

GameObject* Runtime::FindAny(std::string_view path) const {
  if (GameObject* g = FindPath(active_->roots_, path, false)) return g;
  return FindPath(persistent_->roots_, path, false);
}

std::vector<GameObject*> Runtime::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  ForEachObject([&](GameObject& g) {
    if (g.activeInHierarchy() && g.tag() == tag) out.push_back(&g);
  });
  return out;
}

std::vector<Component*> Runtime::FindComponentsByTypeName(std::string_view typeName,
                                                          bool includeInactive) const {
  std::vector<Component*> out;
  const TypeInfo* t = Registry::Instance().Find(typeName);
  if (!t) return out;
  ForEachObject([&](GameObject& g) {
    if (!includeInactive && !g.activeInHierarchy()) return;
    for (const auto& c : g.components())
      if (!c->destroyed() && c->type() && c->type()->IsA(*t)) out.push_back(c.get());
  });
  return out;
}

// ---- copies ----------------------------------------------------------------------------------

GameObject* Runtime::CloneTree(const GameObject& src, CloneMap& map,
                               std::vector<std::pair<const Component*, Component*>>& comps) {
  bool rect = src.transform().isRect();
  auto owned = MakeDetachedObject(src.name(), rect);
  GameObject* dst = owned.release();  // re-owned by the caller's tree below
  dst->tag_ = src.tag_;
  dst->layer_ = src.layer_;
  dst->activeSelf_ = src.activeSelf_;
  map[&src] = dst;
  dst->transform().CopyFrom(src.transform());
  map[&src.transform()] = &dst->transform();
  for (const auto& c : src.components_) {
    if (c.get() == src.transform_ || c->destroyed()) continue;
    const TypeInfo* t = c->type();
    if (!t || !t->create) {
      Log::Warning("Cannot copy component " + c->typeName() + " of \"" + src.Path() +
                   "\": it is not registered");
      continue;
    }
    auto copy = t->create();
    Component* cp = copy.get();
    cp->enabled_ = c->enabled_;
    dst->AddComponentNoWake(std::move(copy), t);
    map[c.get()] = cp;
    comps.emplace_back(c.get(), cp);
  }
  for (const auto& ch : src.children_) {
    GameObject* cc = CloneTree(*ch, map, comps);
    cc->parent_ = dst;
    dst->children_.emplace_back(cc);
  }
  return dst;
}

std::unique_ptr<GameObject> Runtime::CloneDetached(const GameObject& original) {
  CloneMap map;
  std::vector<std::pair<const Component*, Component*>> comps;
  std::unique_ptr<GameObject> root(CloneTree(original, map, comps));
  for (auto& [s, d] : comps)
    for (const FieldInfo* f : s->type()->AllFields()) {
      f->copy(*s, *d);
      f->remap(*d, map);
    }
  return root;
}

GameObject* Runtime::AttachCopy(std::unique_ptr<GameObject> root, Transform* parent) {
  GameObject* parentGo = parent ? &parent->gameObject() : nullptr;
  GameObject& go = *root;
  Scene* scene = parentGo ? parentGo->scene_ : active_.get();
  if (parentGo) {
    go.parent_ = parentGo;
    parentGo->children_.push_back(std::move(root));
  } else {
    scene->roots_.push_back(std::move(root));
  }
  SetSceneRecursive(go, scene);
  go.transform().MarkChangedFromRuntime();
  return &go;
}

GameObject* Runtime::Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
  if (original.destroyed()) {
    Log::Error("Instantiate: the object to copy has been destroyed");
    return nullptr;
  }
  MakeCurrent();
  Vector3 worldPos = original.transform().position();
  Vector3 worldEuler = original.transform().eulerAngles();
  auto root = CloneDetached(original);
  root->SetName(original.name() + "(Clone)");
  GameObject& go = *AttachCopy(std::move(root), parent);
  if (worldPositionStays) {
    go.transform().SetPosition(worldPos);
    go.transform().SetEulerAngles(worldEuler);
  }
  Wake(go);
  return go.destroyed() ? nullptr : &go;
}

GameObject* Runtime::Instantiate(const GameObject& original, Vector3 position, Vector3 euler,
                                 Transform* parent) {
  if (original.destroyed()) {
    Log::Error("Instantiate: the object to copy has been destroyed");
    return nullptr;
  }
  // Placed in world space before it wakes, so Awake sees the final position.
  MakeCurrent();
  auto root = CloneDetached(original);
  root->SetName(original.name() + "(Clone)");
  GameObject& go = *AttachCopy(std::move(root), parent);
  go.transform().SetPosition(position);
  go.transform().SetEulerAngles(euler);
  Wake(go);
  return go.destroyed() ? nullptr : &go;
}

}  // namespace Engine
