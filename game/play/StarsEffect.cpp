/*
 * Spawns a copy of the template at this object's x and y but at the configured depth, then parents
 * and turns it. The method is registered by name so that authored events can reach it. A missing
 * template throws, after tempPosition has already been updated.
 */
#include "game/play/StarsEffect.hpp"

#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Transform.hpp"

namespace Swatfall::Game {

void StarsEffect::CreateStarsEffect() {
  const Engine::Vector3 here = transform().position();
  tempPosition = {here.x, here.y, starEffectZPosition};
  if (!starsEffectTemplate) throw Engine::MissingReference("stars effect template");
  Engine::GameObject* copy = runtime().Instantiate(*starsEffectTemplate, tempPosition, {});
  if (!copy) return;
  if (starsEffectParent) copy->transform().SetParent(starsEffectParent.get(), true);
  // Comes after the parent change, so the half turn about y is the last word on the copy's
  // rotation.
  copy->transform().SetEulerAngles({0.0f, 180.0f, 0.0f});
}

ENGINE_REGISTER(StarsEffect) {
  type.Field("tempPosition", &StarsEffect::tempPosition);
  type.Field("starsEffectTemplate", &StarsEffect::starsEffectTemplate);
  type.Field("starEffectZPosition", &StarsEffect::starEffectZPosition);
  type.Field("starsEffectParent", &StarsEffect::starsEffectParent);
  type.Method("CreateStarsEffect", &StarsEffect::CreateStarsEffect);
}

}  // namespace Swatfall::Game
