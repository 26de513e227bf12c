/*
 * Creates the listed objects that are not yet present, using the object name as the identity. Each
 * entry is looked up by its template's name, copied if nothing is found, and given that same name.
 */
#include "utility/SingletonManager.hpp"

#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/platform/Log.hpp"

namespace Swatfall::Utility {

void SingletonManager::InstantiateValues() {
  for (const Engine::Ref<Engine::GameObject>& entry : values) {
    const Engine::GameObject* original = entry.get();
    if (!original) {
      Engine::Log::Warning("Undefined value is found in SingletonManager component");
      continue;
    }
    if (runtime().Find(original->name())) continue;
    Engine::GameObject* copy = runtime().Instantiate(*original, Engine::Vector3{}, Engine::Vector3{});
    // The copy may have removed itself already (a second instance of a single object).
    if (!copy) continue;
    copy->transform().SetEulerAngles(original->transform().eulerAngles());
    // Without the exact name the lookup above would miss this copy and a later run would create
    // another.
    copy->SetName(original->name());
  }
}

ENGINE_REGISTER(SingletonManager) {
  type.Field("values", &SingletonManager::values);
  type.Method("InstantiateValues", &SingletonManager::InstantiateValues);
}

}  // namespace Swatfall::Utility
