#pragma once
// Runs every active, enabled Animator once a frame in the runtime's animate phase, in
// scene-tree order (the persistent scene first). Animators register themselves when enabled;
// the first one adds the system to its runtime if nobody did, so animation works in any runtime.
#include <vector>

#include "engine/core/Runtime.hpp"

namespace Engine {

class Animator;

class AnimationSystem final : public System {
 public:
  explicit AnimationSystem(Runtime& runtime) : runtime_(runtime) {}

  /// The runtime's animation system, added on first use.
  static AnimationSystem& Ensure(Runtime& runtime);

  void Register(Animator& a);
  void Unregister(Animator& a);
  size_t animatorCount() const { return animators_.size(); }

  void OnAnimate() override;

 private:
  void SortByTreeOrder();
  /// Asks memory for what the pass will read a few animators after the `i`th.
  void Prefetch(size_t i) const;

  Runtime& runtime_;
  Runtime::TreeStamp sortedFor_;  // the trees the order was last checked against; reset when the list changes
  std::vector<Animator*> animators_;
  // The animators of the pass under way; one that leaves during it is marked with its number.
  std::vector<Animator*> pass_;
  unsigned passNumber_ = 0;
  bool inPass_ = false;
};

}  // namespace Engine
