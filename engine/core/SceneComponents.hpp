#pragma once
// The components of one type in a scene, in tree order, collected again only when the scene's
// tree or a component's enabled state changed (the scene's version): for systems that go over
// every renderer or canvas each frame. Types are told apart by their registered types' links.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Scene.hpp"

namespace Engine {

template <class T>
class SceneComponents {
 public:
  /// Every component of `scene` that is a T, inactive ones included, and ones destroyed since
  /// the list was made (check them).
  const std::vector<T*>& Of(Scene& scene) {
    const auto& all = scene.lists().all;  // also refreshes the tree order
    // The order is never reused, so a new scene at the old one's address cannot pass for it.
    if (order_ != scene.order() || version_ != scene.version()) {
      found_.clear();
      for (Component* c : all)
        if (T* t = ComponentAs<T>(c)) found_.push_back(t);
      order_ = scene.order();
      version_ = scene.version();
    }
    return found_;
  }

 private:
  int order_ = -1;
  unsigned long long version_ = 0;
  std::vector<T*> found_;
};

}  // namespace Engine
