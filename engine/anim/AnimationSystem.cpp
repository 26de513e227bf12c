#include "engine/anim/AnimationSystem.hpp"

#include <algorithm>

#include "engine/anim/Animator.hpp"

namespace Engine {

AnimationSystem& AnimationSystem::Ensure(Runtime& runtime) {
  if (auto* s = runtime.GetSystem<AnimationSystem>()) return *s;
  return runtime.AddSystem(std::make_unique<AnimationSystem>(runtime));
}

void AnimationSystem::Register(Animator& a) {
  if (std::find(animators_.begin(), animators_.end(), &a) == animators_.end()) animators_.push_back(&a);
}

void AnimationSystem::Unregister(Animator& a) {
  auto it = std::find(animators_.begin(), animators_.end(), &a);
  if (it != animators_.end()) {
    // Order is restored by the next pass's sort.
    *it = animators_.back();
    animators_.pop_back();
  }
  if (inPass_) std::replace(pass_.begin(), pass_.end(), &a, static_cast<Animator*>(nullptr));
}

void AnimationSystem::SortByTreeOrder() {
  // Tree indices are refreshed with the scenes' phase lists (cheap when nothing changed).
  runtime_.persistentScene().lists();
  runtime_.activeScene().lists();
  auto key = [](const Animator* a) {
    const Scene* s = a->gameObject().scene();
    return std::pair<int, int>(s ? s->order() : 0, a->treeIndex());
  };
  auto less = [&](const Animator* a, const Animator* b) { return key(a) < key(b); };
  if (!std::is_sorted(animators_.begin(), animators_.end(), less))
    std::sort(animators_.begin(), animators_.end(), less);
}

void AnimationSystem::OnAnimate() {
  if (animators_.empty()) return;
  SortByTreeOrder();
  pass_ = animators_;
  inPass_ = true;
  const Time& time = runtime_.time();
  for (Animator* a : pass_) {
    // Cleared when it left during this pass (it may be gone by now).
    if (!a || a->destroyed() || !a->isActiveAndEnabled()) continue;
    float dt = a->unscaledTime ? time.unscaledDeltaTime() : time.deltaTime();
    runtime_.Guard("Animator", a, [a, dt] { a->Evaluate(dt); });
  }
  inPass_ = false;
  pass_.clear();
}

}  // namespace Engine
