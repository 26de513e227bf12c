/*
 * Keeps the first holder across scene loads and publishes it through `instance`.
 */
#include "utility/TemplatesManager.hpp"

#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/Runtime.hpp"

namespace Swatfall::Utility {

void TemplatesManager::Awake() {
  // Returns before `instance` is touched, so a duplicate cannot replace the holder that others
  // already reach through it.
  if (instance) {
    runtime().Destroy(&gameObject());
    return;
  }
  instance = this;
  runtime().DontDestroyOnLoad(gameObject());
}

ENGINE_REGISTER(TemplatesManager) {
  type.Field("targetScoreTemplate", &TemplatesManager::targetScoreTemplate);
  type.Field("targetStageTemplate", &TemplatesManager::targetStageTemplate);
  type.Field("fingerPrintTemplate", &TemplatesManager::fingerPrintTemplate);
  type.Field("highLightTemplate", &TemplatesManager::highLightTemplate);
}

}  // namespace Swatfall::Utility
