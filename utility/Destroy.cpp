/*
 * Schedules the removal of its own object when it starts, with `time` as the delay in seconds.
 */
#include "utility/Destroy.hpp"

#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/Runtime.hpp"

namespace Swatfall::Utility {

void Destroy::Start() { runtime().Destroy(&gameObject(), time); }

ENGINE_REGISTER(Destroy) { type.Field("time", &Destroy::time); }

}  // namespace Swatfall::Utility
