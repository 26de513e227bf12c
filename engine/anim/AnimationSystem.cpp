#include "engine/anim/AnimationSystem.hpp"

#include <algorithm>
#include <cassert>

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/Prefetch.hpp"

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
  if (inPass_) a.leftPass_ = passNumber_;  // skipped for the rest of this pass, even if back
}

void AnimationSystem::SortByTreeOrder() {
  // Tree indices are refreshed with the scenes' phase lists (cheap when nothing changed).
  runtime_.persistentScene().lists();
  runtime_.activeScene().lists();
  // Indices and scenes change only with the trees, and the list only with (un)registering:
  // with neither, the order checked last frame holds, and a crowd is not walked to see it.
  const Runtime::TreeStamp now = runtime_.treeStamp();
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

void AnimationSystem::Prefetch(size_t i) const {
  // Far ahead the animator itself, nearer its list of clip bindings, then the curves of the
  // clip it plays: in a crowd each is a trip to memory that would otherwise come in turn.
  constexpr size_t kAnimator = 8, kBindings = 4, kCurves = 2;
  const size_t n = pass_.size();
  if (i + kAnimator < n) PrefetchBytes(pass_[i + kAnimator], sizeof(Animator));
  if (i + kBindings < n && !pass_[i + kBindings]->bindings_.empty())
    Engine::Prefetch(pass_[i + kBindings]->bindings_.data());
  if (i + kCurves < n)
    if (const void* curves = pass_[i + kCurves]->CurrentCurves()) Engine::Prefetch(curves);
}

void AnimationSystem::OnAnimate() {
  if (animators_.empty()) return;
  SortByTreeOrder();
  pass_ = animators_;
  ++passNumber_;
  inPass_ = true;
  const Time& time = runtime_.time();
  for (size_t i = 0; i < pass_.size(); ++i) {
    Prefetch(i);
    Animator* a = pass_[i];
    // One that left during this pass is skipped; its memory lasts to the end of the frame.
    if (a->leftPass_ == passNumber_) continue;
    assert(!a->destroyed());  // it left the list in its OnDisable or OnDestroy
    if (!a->isActiveAndEnabled()) continue;
    float dt = a->unscaledTime ? time.unscaledDeltaTime() : time.deltaTime();
    runtime_.Guard("Animator", a, [a, dt] { a->Evaluate(dt); });
  }
  inPass_ = false;
  pass_.clear();
}

}  // namespace Engine
