/*
 * Answers whether an object may react or take touches by walking from it up through its parents
 * and asking the enabled groups on the way.
 */
#include "engine/ui/CanvasGroup.hpp"

#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"

namespace Engine {

namespace {
// One refusal settles the answer, and an object with no enabled group around it is allowed.
template <class Pred>
bool AllGroupsAllow(const GameObject& go, Pred allows) {
  for (const GameObject* g = &go; g; g = g->parent()) {
    bool stop = false;
    for (const auto& c : g->components()) {
      const CanvasGroup* group = ComponentAs<CanvasGroup>(c.get());
      if (!group || !group->enabled()) continue;
      if (!allows(*group)) return false;
      // Only noted here, so other groups on the same object are still asked before the walk ends.
      stop = stop || group->ignoreParentGroups;
    }
    if (stop) break;
  }
  return true;
}
}  // namespace

bool CanvasGroup::AllowsInteraction(const GameObject& go) {
  return AllGroupsAllow(go, [](const CanvasGroup& g) { return g.interactable; });
}

bool CanvasGroup::AllowsRaycasts(const GameObject& go) {
  return AllGroupsAllow(go, [](const CanvasGroup& g) { return g.blocksRaycasts; });
}

ENGINE_REGISTER(CanvasGroup) {
  type.Field("alpha", &CanvasGroup::alpha);
  type.Field("interactable", &CanvasGroup::interactable);
  type.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  type.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

}  // namespace Engine
