/*
 * Registers Mask and its one field, showMaskGraphic, under that name.
 */
#include "engine/ui/Mask.hpp"

#include "engine/content/Registry.hpp"

namespace Engine {

ENGINE_REGISTER(Mask) { type.Field("showMaskGraphic", &Mask::showMaskGraphic); }

}  // namespace Engine
