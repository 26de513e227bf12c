/*
 * Runs the frame loop, swaps scenes and manages the life of game objects. Frame drives systems,
 * component passes, delayed calls and routines in a fixed order. Destroy and LoadScene only record
 * a request, which EndOfFrame and ApplySceneLoad carry out once the passes are over, so a pass
 * does not lose what it is walking. Creation and copying share one path: a detached object is
 * placed in the tree, adjusted if needed, and only then woken.
 */
#include "engine/core/Runtime.hpp"

#include <algorithm>
#include <cassert>

#include "engine/content/AssetDatabase.hpp"
#include "engine/content/Registry.hpp"
#include "engine/core/Cloner.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Prefetch.hpp"
#include "engine/core/SceneQuery.hpp"

namespace Engine {

namespace {
// Set by the first runtime constructed; after that it moves with MakeCurrent, which Frame,
// LoadSceneNow and Instantiate call.
Runtime* current = nullptr;
}

// The counter is shared by the whole process, so slot numbers are the same for every Runtime, and
// each one grows its own lookup table to fit them.
size_t detail::NextSystemSlot() {
  static size_t next = 0;
  return next++;
}

// The persistent scene takes order 0, which is what Scene::isPersistent tests. sceneCounter_
// starts at 1, so the first active scene gets order 1 and later ones count up from there.
Runtime::Runtime(std::filesystem::path contentRoot)
    : contentRoot_(std::move(contentRoot)),
      routines_(time_),
      invoker_(time_),
      tree_(*this, routines_, invoker_),
      assets_(std::make_unique<AssetDatabase>(*this, contentRoot_)),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad", 0)),
      active_(std::make_unique<Scene>("Untitled", sceneCounter_++)) {
  Registry::Instance().Finalize();
  if (!current) current = this;
}

Runtime::~Runtime() {
  // Scenes go first, while every service their objects may call in OnDestroy still exists.
  UnloadScene(active_);
  // Persistent objects go second, so they still exist while the active scene's objects are torn
  // down.
  UnloadScene(persistent_);
  routines_.Collect();
  tree_.FreeGraveyard();
  // The lookup table holds raw pointers into systems_, so it is emptied before the systems are
  // freed.
  systemsByType_.clear();
  systems_.clear();
  if (current == this) current = nullptr;
}

Runtime* Runtime::Current() { return current; }
void Runtime::MakeCurrent() { current = this; }

// ---- frame loop ------------------------------------------------------------------------------

void Runtime::Frame(double rawSeconds) {
  MakeCurrent();
  // While this is set, LoadSceneNow queues its request instead of unloading. It must be cleared
  // before ApplySceneLoad below, or the load would queue itself again every frame and never
  // happen.
  inFrame_ = true;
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
  // The input state is made on first use, so it stays null in a runtime where nothing has asked
  // for it.
  if (input_) input_->EndFrame();
  inFrame_ = false;
  ApplySceneLoad();
}

void Runtime::Run(int frames, double frameSeconds) {
  for (int i = 0; i < frames; ++i) Frame(frameSeconds);
}

void Runtime::RunFixedSteps() {
  // Time left over carries into the next frame. Starting from zero, a deltaTime of 0.05 s gives
  // two steps of 0.02 s and leaves 0.01 s. The tolerance can leave the remainder a hair below
  // zero, which the next frame absorbs.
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

void Runtime::RunStarts() { tree_.RunStarts(*persistent_, *active_); }

// The list and the hook are passed as pointers to members, so one loop serves FixedUpdate, Update
// and LateUpdate. The persistent scene runs first, and the active scene's lists are fetched only
// after that, so they include changes its components made.
void Runtime::RunPass(std::vector<Component*> Scene::Lists::*list, void (Component::*hook)()) {
  for (Scene* s : {persistent_.get(), active_.get()}) {
    // Held, not copied: a rebuild during the pass makes new lists, and what the pass adds
    // waits for the next one.
    const auto held = s->listsForPass();
    const std::vector<Component*>& items = (*held).*list;
    for (size_t i = 0; i < items.size(); ++i) {
      PrefetchPass(items, i, 2 * 64);  // the flags below, and the fields an Update reads first
      Component* c = items[i];
      // Flags held in the component itself: the object and the handle's block are each a
      // trip to memory that a pass over thousands of components cannot afford.
      assert(c->destroying_ || !c->destroyed());
      assert(c->objectActive_ == c->gameObject_->activeInHierarchy_);
      // Read just before each call, so a component disabled or destroyed earlier in the same pass
      // is skipped although the held list still names it. started_ keeps the hooks away from a
      // component whose Start has not run yet.
      if (c->destroying_ || !c->started_ || !c->enabled_ || !c->objectActive_) continue;
      // Caught per component, so one that throws loses only the rest of its own hook and the
      // others still run.
      try {
        (c->*hook)();
      } catch (const std::exception& e) {
        Log::Error(c->typeName() + " on \"" + c->gameObject().Path() + "\": " + e.what());
      }
    }
  }
}

void Runtime::EndOfFrame() {
  // Read once, so the whole queue is judged against the same moment. A Destroy with a 0.5 s delay
  // made at time 2.0 is due at 2.5 and stays in `later` until a frame's time reaches that.
  double now = time_.timeAsDouble();
  // Destruction queued during the frame, and delayed destruction that is due. A destruction
  // may queue more; those wait for the next frame.
  std::vector<PendingDestroy> due;
  std::vector<PendingDestroy> later;
  for (auto& p : pendingDestroy_) (p.due <= now ? due : later).push_back(std::move(p));
  // Put back before anything is destroyed: an OnDestroy that calls Destroy appends to this list,
  // and assigning it after the loop would drop those requests.
  pendingDestroy_ = std::move(later);
  tree_.BeginDestroyBatch();
  // An object queued twice is destroyed once, since its second handle is already empty.
  for (auto& p : due)
    if (Object* o = p.target.get()) DestroyImmediate(o);
  tree_.EndDestroyBatch();
  routines_.Collect();
  tree_.FreeGraveyard();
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
  // One name is kept, so the last valid request before the load wins.
  pendingScene_ = std::string(name);
}

void Runtime::ApplySceneLoad() {
  if (pendingScene_.empty()) return;
  // Cleared before loading, so a LoadScene made by an Awake or a listener during the load is kept
  // for the end of the next frame.
  std::string name = std::exchange(pendingScene_, {});
  LoadSceneNow(name);
}

// Unlike LoadSceneNow this does not wait for the frame to end, so call it when no pass or tree
// walk is running. The old Scene stays in active_ while its objects are destroyed, and the new
// one's fresh order tells caches that the scene was replaced.
Scene& Runtime::NewScene(std::string name) {
  UnloadScene(active_);
  routines_.Collect();
  tree_.FreeGraveyard();
  active_ = std::make_unique<Scene>(std::move(name), sceneCounter_++);
  return *active_;
}

bool Runtime::LoadSceneNow(std::string_view name) {
  if (inFrame_ || tree_.busy()) {
    // Unloading now would free what the running pass or walk is still going over.
    LoadScene(name);
    // True here means the load is queued, not done.
    return SceneExists(name);
  }
  MakeCurrent();
  ContentErrors errors;
  // Built detached before the old scene is touched, so broken content returns early and leaves the
  // current scene running.
  auto roots = assets_->BuildScene(name, errors);
  if (!errors.empty()) {
    for (auto& e : errors) Log::Error(e.ToString());
    return false;
  }
  // Systems hear of the unload while the old scene's objects are still alive.
  for (auto& s : systems_) s->OnSceneUnloading(*active_);
  NewScene(std::string(name));
  std::vector<GameObject*> placed;
  for (auto& r : roots) placed.push_back(&tree_.Place(std::move(r), *active_, nullptr));
  // Awake and OnEnable over the whole scene once every object exists.
  tree_.WakeAll(placed);
  for (auto& s : systems_) s->OnSceneLoaded(*active_);
  // Walked as a copy, so a listener may add or remove listeners. One added now waits for the next
  // load, and one removed now may still be called this time.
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
  // Stored and returned ids match: the first call stores 1, returns 1 and leaves 2 for the next.
  sceneLoaded_.emplace_back(nextListener_, std::move(fn));
  return nextListener_++;
}

void Runtime::RemoveSceneLoadedListener(int id) {
  std::erase_if(sceneLoaded_, [id](const auto& p) { return p.first == id; });
}

// Tears down the scene's contents but leaves the Scene object itself to its owner.
void Runtime::UnloadScene(std::unique_ptr<Scene>& s) {
  if (s) tree_.Unload(*s);
}

// ---- objects ---------------------------------------------------------------------------------

std::unique_ptr<GameObject> Runtime::MakeDetachedObject(std::string name, bool rect) {
  return std::make_unique<GameObject>(*this, std::move(name), rect);
}

GameObject& Runtime::CreateObject(std::string name, GameObject* parent, bool rect) {
  return Adopt(MakeDetachedObject(std::move(name), rect), parent);
}

GameObject& Runtime::Adopt(std::unique_ptr<GameObject> goPtr, GameObject* parent) {
  GameObject& go = tree_.Place(std::move(goPtr), *active_, parent);
  tree_.Wake(go);
  return go;
}

void Runtime::Destroy(Object* obj, float delay) {
  if (!obj || obj->destroyed()) return;
  if (auto* t = dynamic_cast<Transform*>(obj)) {
    Log::Error("Destroying the transform component is not permitted; destroy the game object \"" +
               t->gameObject().Path() + "\" instead");
    return;
  }
  // A negative delay counts as zero. The target is held through a handle, so destroying it sooner
  // by another route is harmless to the queue.
  pendingDestroy_.push_back({Ref<Object>(obj), time_.timeAsDouble() + std::max(0.0f, delay)});
}

void Runtime::DestroyImmediate(Object* obj) {
  if (obj) tree_.DestroyNow(*obj);
}

void Runtime::DontDestroyOnLoad(GameObject& go) { tree_.MoveRootToScene(go, *persistent_); }

// ---- lookups ---------------------------------------------------------------------------------

void Runtime::ForEachObject(const std::function<void(GameObject&)>& fn) const {
  // The lambda receives itself as `self` because it cannot name itself. Children are walked by
  // index with the size read again each time, as `fn` may change them. A destroyed object hides
  // its whole subtree, while inactive ones are visited and left to the caller to filter.
  auto visit = [&](auto& self, GameObject& g) -> void {
    if (g.destroyed()) return;
    fn(g);
    for (size_t i = 0; i < g.children().size(); ++i) self(self, *g.children()[i]);
  };
  for (Scene* s : {active_.get(), persistent_.get()})
    for (size_t i = 0; i < s->roots().size(); ++i) visit(visit, *s->roots()[i]);
}

void Runtime::ComponentsOfType(const detail::ComponentQuery& query, bool includeInactive,
                               std::vector<Component*>& out) const {
  out.clear();
  if (query.type) {
    const_cast<SceneTree&>(tree_).typeLists().Collect(*query.type, query.isA, out);
  } else {
    // A type outside the registry (tests): every component of the scenes is cast.
    for (Scene* s : {active_.get(), persistent_.get()})
      for (Component* c : s->lists().all)
        if (query.isA(*c)) out.push_back(c);
  }
  // Filtered before sorting, so ordering is paid for only by what will be returned.
  std::erase_if(out, [&](const Component* c) { return !Visible(*c, includeInactive); });
  if (out.size() < 2) return;  // the usual case (the main camera): no order to restore
  // Tree order: the active scene's components first, each scene's in the order of its lists.
  active_->lists();
  // Both lists() calls are made for their side effect: a changed scene renumbers its components'
  // treeIndex, which the sort below relies on.
  persistent_->lists();
  const Scene* active = active_.get();
  std::sort(out.begin(), out.end(), [active](const Component* a, const Component* b) {
    // Indices start at 0 in each scene, so scenes are compared first: index 7 in the active scene
    // sorts before index 2 in the persistent one.
    const bool aFirst = a->gameObject().scene() == active, bFirst = b->gameObject().scene() == active;
    if (aFirst != bFirst) return aFirst;
    return a->treeIndex() < b->treeIndex();
  });
}

// Activity is that of the game object; a component that is switched off on an active object still
// counts as visible.
bool Runtime::Visible(const Component& c, bool includeInactive) {
  const GameObject& go = c.gameObject();
  return !c.destroyed() && !go.destroyed() && (includeInactive || go.activeInHierarchy());
}

void Runtime::LogGuardError(const char* what, Component* c, const std::exception& e) {
  Log::Error(std::string(what) +
             (c ? " of " + c->typeName() + " on \"" + c->gameObject().Path() + "\"" : "") + ": " + e.what());
}

GameObject* Runtime::Find(std::string_view name) const {
  // A match in the active scene hides one of the same name in the persistent scene.
  if (GameObject* g = FindPath(active_->roots(), name, true)) return g;
  return FindPath(persistent_->roots(), name, true);
}

GameObject* Runtime::FindAny(std::string_view path) const {
  if (GameObject* g = FindPath(active_->roots(), path, false)) return g;
  return FindPath(persistent_->roots(), path, false);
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
  // An unknown type name gives an empty result, the same as a type with no components.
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

std::unique_ptr<GameObject> Runtime::CloneDetached(const GameObject& original) {
  // Does not go through MayCopy, so these copies are not counted against the frame's limit.
  return CloneTree(*this, original);
}

GameObject* Runtime::PlaceCopy(std::unique_ptr<GameObject> copy, Transform* parent) {
  // Placement can be refused, in which case the object reads as destroyed; callers get null and
  // must not wake it.
  GameObject& go = tree_.Place(std::move(copy), *active_, parent ? &parent->gameObject() : nullptr);
  return go.destroyed() ? nullptr : &go;
}

// A true answer uses up one of the frame's copies, so ask once per copy. The count resets on the
// first request after the frame number changes.
bool Runtime::MayCopy(const GameObject& original) {
  if (original.destroyed()) {
    Log::Error("Instantiate: the object to copy has been destroyed");
    return false;
  }
  if (copiesFrame_ != time_.frameCount()) {
    copiesFrame_ = time_.frameCount();
    copiesThisFrame_ = 0;
  }
  if (copiesThisFrame_ < kMaxCopiesPerFrame) {
    ++copiesThisFrame_;
    return true;
  }
  // The count goes on past the limit so that the message appears once: request 5001 finds 5000 and
  // logs, request 5002 finds 5001 and stays silent.
  if (copiesThisFrame_++ == kMaxCopiesPerFrame)  // said once a frame
    Log::Error("Instantiate: more than " + std::to_string(kMaxCopiesPerFrame) + " copies in one frame; \"" +
               original.name() + "\" and the rest of this frame's are not made");
  return false;
}

GameObject* Runtime::Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
  if (!MayCopy(original)) return nullptr;
  MakeCurrent();
  Vector3 worldPos = original.transform().position();
  Vector3 worldEuler = original.transform().eulerAngles();
  auto root = CloneTree(*this, original);
  root->SetName(original.name() + "(Clone)");
  GameObject* go = PlaceCopy(std::move(root), parent);
  if (!go) return nullptr;
  // Placing keeps the local transform, so under a plain parent at x = 10 a root original at x = 3
  // would land at 13; setting the world position brings it back to 3. Done before Wake, so Awake
  // sees the result.
  if (worldPositionStays) {
    go->transform().SetPosition(worldPos);
    go->transform().SetEulerAngles(worldEuler);
  }
  tree_.Wake(*go);
  // The copy's own Awake or OnEnable may destroy it, and the caller then gets null.
  return go->destroyed() ? nullptr : go;
}

GameObject* Runtime::Instantiate(const GameObject& original, Vector3 position, Vector3 euler,
                                 Transform* parent) {
  if (!MayCopy(original)) return nullptr;
  // Placed in world space before it wakes, so Awake sees the final position.
  MakeCurrent();
  auto root = CloneTree(*this, original);
  root->SetName(original.name() + "(Clone)");
  GameObject* go = PlaceCopy(std::move(root), parent);
  if (!go) return nullptr;
  // Set after placing, since world values depend on the parent. Scale is left as copied.
  go->transform().SetPosition(position);
  go->transform().SetEulerAngles(euler);
  tree_.Wake(*go);
  return go->destroyed() ? nullptr : go;
}

}  // namespace Engine
