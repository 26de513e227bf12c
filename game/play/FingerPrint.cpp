/*
 * Removes the whole object it sits on, not just this component, when DestroyInstance is called by
 * name.
 */
#include "game/play/FingerPrint.hpp"

#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/Runtime.hpp"

namespace Swatfall::Game {

void FingerPrint::DestroyInstance() { runtime().Destroy(&gameObject()); }

ENGINE_REGISTER(FingerPrint) { type.Method("DestroyInstance", &FingerPrint::DestroyInstance); }

}  // namespace Swatfall::Game
