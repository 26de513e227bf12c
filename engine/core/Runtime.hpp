#pragma once
// The engine's context: owns the scenes, the scene tree, time, routines, delayed calls, assets
// and the systems (physics, animation, rendering, UI input, audio), runs the frame loop and
// loads scenes.
//
// One frame: systems begin the frame (input arrives between frames); pending Starts; fixed
// steps (0.02 s each, accumulated: FixedUpdate, then the physics step); pending Starts again
// (for what the fixed steps woke); Update; delayed calls that are due; routines that are due;
// animators; LateUpdate; render; end-of-frame destruction; the input's this-frame flags are
// cleared; then a requested scene load.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/FrameInput.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Math.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/SceneTree.hpp"
#include "engine/time/Invoker.hpp"
#include "engine/time/RoutineScheduler.hpp"
#include "engine/time/Time.hpp"

namespace Engine {

class AssetDatabase;
class Input;  // engine/platform/Input.hpp

namespace detail {
size_t NextSystemSlot();
/// A small number of its own for each type GetSystem is asked for.
template <class T>
size_t SystemSlotOf() {
  static const size_t slot = NextSystemSlot();
  return slot;
}
}  // namespace detail

/// A part of the engine that takes part in the frame loop. Added in the order they run.
class System {
 public:
  virtual ~System() = default;
  virtual void OnBeginFrame() {}
  virtual void OnPhysicsStep(float /*dt*/) {}
  virtual void OnAnimate() {}
  virtual void OnRender() {}
  virtual void OnEndFrame() {}
  virtual void OnSceneLoaded(Scene&) {}
  virtual void OnSceneUnloading(Scene&) {}
};

class Runtime {
 public:
  /// `contentRoot` holds scenes/, templates/, sprites/, audio/, animations/, settings.json.
  explicit Runtime(std::filesystem::path contentRoot);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  /// The runtime whose frame is being run (the only one, in the game).
  static Runtime* Current();
  void MakeCurrent();

  Time& time() { return time_; }
  const Time& time() const { return time_; }
  RoutineScheduler& routines() { return routines_; }
  Invoker& invoker() { return invoker_; }
  AssetDatabase& assets() { return *assets_; }
  SceneTree& tree() { return tree_; }
  /// The pointer and back key. The state type belongs to the platform layer: include
  /// engine/platform/Input.hpp where it is read. Made on first use.
  template <class I = Input>
  I& input() {
    if (!input_) input_ = std::make_unique<FrameInputOf<I>>();
    return static_cast<FrameInputOf<I>&>(*input_).state;
  }

  // Systems: owned; each frame they run in the order added.
  template <class T>
  T& AddSystem(std::unique_ptr<T> s) {
    T& ref = *s;
    systems_.push_back(std::move(s));
    systemsByType_.clear();  // a type looked up before may be found now
    return ref;
  }
  /// The first system that is a T, or null. Queries and components ask every frame, so the
  /// answer is kept per type: the cast over the systems runs once a type, not once a call.
  template <class T>
  T* GetSystem() const {
    const size_t slot = detail::SystemSlotOf<T>();
    if (slot >= systemsByType_.size()) systemsByType_.resize(slot + 1);
    SystemLookup& found = systemsByType_[slot];
    if (!found.known) {
      found.known = true;
      for (const auto& s : systems_)
        if (auto* t = dynamic_cast<T*>(s.get())) {
          found.system = t;
          break;
        }
    }
    return static_cast<T*>(found.system);
  }

  // ---- frame loop ----
  /// Runs one whole frame that lasted `rawSeconds`.
  void Frame(double rawSeconds);
  /// Runs exactly `frames` frames on a fixed step (the app's own loop watches for quitting).
  void Run(int frames, double frameSeconds = 1.0 / 60.0);

  // ---- scenes ----
  Scene& activeScene() { return *active_; }
  Scene& persistentScene() { return *persistent_; }
  /// Both loaded scenes' trees as of now: equal stamps mean neither tree changed (nor was the
  /// active scene replaced) in between, so a cache over every object still holds.
  struct TreeStamp {
    unsigned long long persistentVersion = 0;
    int activeOrder = -1;
    unsigned long long activeVersion = 0;
    bool operator==(const TreeStamp&) const = default;
  };
  TreeStamp treeStamp() const { return {persistent_->version(), active_->order(), active_->version()}; }
  /// Loads a scene by name at the end of this frame, replacing the current one. Unknown names
  /// are reported to the log and change nothing.
  void LoadScene(std::string_view name);
  /// Loads a scene now (start-up and tests). Returns false, with the errors logged, when the
  /// scene is missing or broken. Asked from inside a frame, it loads at the end of the frame,
  /// as LoadScene does, since the scene cannot go while its objects are running.
  bool LoadSceneNow(std::string_view name);
  bool SceneExists(std::string_view name) const;
  /// Raised after a scene's objects are created and awake, before their Start.
  int AddSceneLoadedListener(std::function<void(Scene&)> fn);
  void RemoveSceneLoadedListener(int id);
  /// Makes an empty active scene (tests).
  Scene& NewScene(std::string name);

  /// Most copies Instantiate makes in one frame; past it, it refuses (null, and one error a
  /// frame). A spawning loop gone wrong then costs a frame, not all memory; the busiest real
  /// frame (a level's start) makes a few hundred.
  static constexpr int kMaxCopiesPerFrame = 5000;

  // ---- objects ----
  /// A new object at the root of the active scene (or under `parent`), active, awake at once.
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr, bool rect = false);
  /// Copies `original` (a template or a live object) with every registered field; references
  /// into the copied tree point at the copies. Named after the original plus "(Clone)".
  GameObject* Instantiate(const GameObject& original, Vector3 position, Vector3 euler,
                          Transform* parent = nullptr);
  /// A detached copy with every registered field copied and references re-pointed; not awake.
  std::unique_ptr<GameObject> CloneDetached(const GameObject& original);
  /// Copies keeping the original's local transform, under `parent` or at the root.
  GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr,
                          bool worldPositionStays = false);
  /// Destroys at the end of this frame, or `delay` seconds of game time from now.
  void Destroy(Object* obj, float delay = 0.0f);
  /// Destroys now: OnDisable and OnDestroy run, handles empty at once. Asked from inside an
  /// OnDisable or OnDestroy of a destruction, it happens right after that destruction.
  void DestroyImmediate(Object* obj);
  /// Moves the object (a root, or the root above it) to the persistent scene.
  void DontDestroyOnLoad(GameObject& go);

  /// First active object with this name, depth first over the loaded scenes; with '/', a path.
  GameObject* Find(std::string_view name) const;
  /// Same, active or not (the automation driver).
  GameObject* FindAny(std::string_view path) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  /// Every live component of a registered type (or derived from it), in tree order.
  std::vector<Component*> FindComponentsByTypeName(std::string_view typeName,
                                                   bool includeInactive = false) const;
  /// Calls fn on every object of the loaded scenes, persistent scene first, depth first.
  void ForEachObject(const std::function<void(GameObject&)>& fn) const;

  /// An object outside every scene (templates, trees being built).
  std::unique_ptr<GameObject> MakeDetachedObject(std::string name, bool rect);
  /// Puts a detached object into the active scene (or under `parent`), then wakes it. Refused
  /// (the object reads as destroyed) under an object being destroyed or in a scene being unloaded.
  GameObject& Adopt(std::unique_ptr<GameObject> go, GameObject* parent);

  /// Guards a call into game code: an error is logged and the frame goes on.
  template <class F>
  void Guard(const char* what, Component* c, F&& f);
  static void LogGuardError(const char* what, Component* c, const std::exception& e);

 private:
  struct PendingDestroy {
    Ref<Object> target;  // empties if destroyed in the meantime
    double due;
  };
  void RunFixedSteps();
  void RunStarts();
  void RunPass(std::vector<Component*> Scene::Lists::*list, void (Component::*hook)());
  void EndOfFrame();
  void ApplySceneLoad();
  void UnloadScene(std::unique_ptr<Scene>& s);
  GameObject* PlaceCopy(std::unique_ptr<GameObject> copy, Transform* parent);
  /// Whether `original` may be copied now: not destroyed, and within this frame's copies.
  bool MayCopy(const GameObject& original);
  /// The live components that are a T (active ones only unless `includeInactive`), in tree order:
  /// read from the tree's lists by type, never by casting every component.
  void ComponentsOfType(const detail::ComponentQuery& query, bool includeInactive,
                        std::vector<Component*>& out) const;
  /// Calls `visit` with each live T (active ones only unless `includeInactive`) until it returns false.
  template <class T, class F>
  void ForEachOfType(bool includeInactive, F&& visit) const;
  /// Live, and active unless `includeInactive`: what the lookups by type return.
  static bool Visible(const Component& c, bool includeInactive);

  std::filesystem::path contentRoot_;
  Time time_;
  RoutineScheduler routines_;
  Invoker invoker_;
  SceneTree tree_;
  std::unique_ptr<AssetDatabase> assets_;
  std::unique_ptr<FrameInput> input_;
  std::vector<std::unique_ptr<System>> systems_;
  struct SystemLookup {
    bool known = false;
    void* system = nullptr;  // a T*, for the type of its slot
  };
  mutable std::vector<SystemLookup> systemsByType_;  // by detail::SystemSlotOf
  int sceneCounter_ = 1;                             // before the scenes: their constructors draw from it
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> active_;
  std::string pendingScene_;
  std::vector<std::pair<int, std::function<void(Scene&)>>> sceneLoaded_;
  int nextListener_ = 1;
  std::vector<PendingDestroy> pendingDestroy_;
  double fixedAccumulator_ = 0.0;
  bool inFrame_ = false;
  long long copiesFrame_ = -1;
  int copiesThisFrame_ = 0;
};

template <class F>
void Runtime::Guard(const char* what, Component* c, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    LogGuardError(what, c, e);
  }
}

template <class T>
T* Runtime::FindObjectOfType(bool includeInactive) const {
  T* first = nullptr;
  ForEachOfType<T>(includeInactive, [&](T* t) {
    first = t;
    return false;
  });
  return first;
}

template <class T>
std::vector<T*> Runtime::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  ForEachOfType<T>(includeInactive, [&](T* t) {
    out.push_back(t);
    return true;
  });
  return out;
}

template <class T, class F>
void Runtime::ForEachOfType(bool includeInactive, F&& visit) const {
  std::vector<Component*> found;
  ComponentsOfType(detail::QueryOf<T>(), includeInactive, found);
  for (Component* c : found)
    if (!visit(detail::As<T>(c))) return;
}

}  // namespace Engine
