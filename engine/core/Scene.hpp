#pragma once
// A loaded scene: its root objects (owned) and the per-phase lists of its components in
// scene-tree order, rebuilt when the tree changes.
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class GameObject;
class Component;

class Scene {
 public:
  Scene(std::string name, int order);
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  const std::string& name() const { return name_; }
  /// Persistent objects live in a scene of their own that is never unloaded.
  bool isPersistent() const { return order_ == 0; }
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  size_t rootCount() const { return roots_.size(); }
  /// Bumped on every change of the tree.
  void MarkDirty() {
    dirty_ = true;
    ++version_;
  }
  /// A change that leaves the phase lists as they are (a component switched on or off).
  void BumpVersion() { ++version_; }
  /// Changes whenever the tree changes; lets lookups cache their answers.
  unsigned long long version() const { return version_; }

  struct Lists {
    std::vector<Component*> all, update, lateUpdate, fixedUpdate;
  };
  /// The phase lists, rebuilt first when the tree changed.
  const Lists& lists();
  /// The same lists, kept alive for a pass that walks them: a rebuild during the pass makes
  /// new lists and leaves these as they are, so passes never copy them.
  std::shared_ptr<const Lists> listsForPass();
  int order() const { return order_; }
  /// True from the start of its unload: nothing may enter it any more.
  bool unloading() const { return unloading_; }

 private:
  friend class Runtime;
  friend class SceneTree;
  friend class GameObject;
  static void Collect(GameObject& go, Lists& l, int& index);
  std::string name_;
  int order_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::shared_ptr<Lists> lists_ = std::make_shared<Lists>();
  bool dirty_ = true;
  bool unloading_ = false;
  unsigned long long version_ = 0;
};

}  // namespace Engine
