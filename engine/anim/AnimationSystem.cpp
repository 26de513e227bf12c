#include "engine/anim/AnimationSystem.hpp"

#include <algorithm>
#include <cassert>

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"

namespace Engine {

AnimationSystem& AnimationSystem::Ensure(Runtime& runtime) {
  if (auto* s = runtime.GetSystem<AnimationSystem>()) return *s;
  return runtime.AddSystem(std::make_unique<AnimationSystem>(runtime));
}

void AnimationSystem::Register(Animator& a) {
  if (a.systemSlot_ >= 0) return;
  a.systemSlot_ = static_cast<int>(animators_.size());
  animators_.push_back(&a);
  sortedFor_ = {};
}

void AnimationSystem::Unregister(Animator& a) {
  // O(1) either way, so squashing a whole crowd at once stays linear.
  if (a.systemSlot_ >= 0) {
    // Order is restored by the next pass's sort.
    Animator* last = animators_.back();
    animators_[static_cast<size_t>(a.systemSlot_)] = last;
    last->systemSlot_ = a.systemSlot_;
    animators_.pop_back();
    a.systemSlot_ = -1;
    sortedFor_ = {};
  }
  if (inPass_ && a.passSlot_ >= 0) pass_[static_cast<size_t>(a.passSlot_)] = nullptr;
  a.passSlot_ = -1;
}

void AnimationSystem::SortByTreeOrder() {
  // Tree indices are refreshed with the scenes' phase lists (cheap when nothing changed).
  Scene& persistent = runtime_.persistentScene();
  Scene& active = runtime_.activeScene();
  persistent.lists();
  active.lists();
  // Indices and scenes change only with the trees, and the list only with (un)registering:
  // with neither, the order checked last frame holds, and a crowd is not walked to see it.
  const TreeStamp now{persistent.version(), active.order(), active.version()};
  if (now == sortedFor_) return;
  sortedFor_ = now;
  auto key = [](const Animator* a) {
    const Scene* s = a->gameObject().scene();
    return std::pair<int, int>(s ? s->order() : 0, a->treeIndex());
  };
  auto less = [&](const Animator* a, const Animator* b) { return key(a) < key(b); };
  if (!std::is_sorted(animators_.begin(), animators_.end(), less)) {
    std::sort(animators_.begin(), animators_.end(), less);
    for (size_t i = 0; i < animators_.size(); ++i) animators_[i]->systemSlot_ = static_cast<int>(i);
  }
}

void AnimationSystem::OnAnimate() {
  if (animators_.empty()) return;
  SortByTreeOrder();
  pass_ = animators_;
  for (size_t i = 0; i < pass_.size(); ++i) pass_[i]->passSlot_ = static_cast<int>(i);
  inPass_ = true;
  const Time& time = runtime_.time();
  for (Animator* a : pass_) {
    // Cleared when it left during this pass (it may be gone by now).
    if (!a) continue;
    a->passSlot_ = -1;
    assert(!a->destroyed());  // it left the list in its OnDisable or OnDestroy
    if (!a->isActiveAndEnabled()) continue;
    float dt = a->unscaledTime ? time.unscaledDeltaTime() : time.deltaTime();
    runtime_.Guard("Animator", a, [a, dt] { a->Evaluate(dt); });
  }
  inPass_ = false;
  pass_.clear();
}

}  // namespace Engine
