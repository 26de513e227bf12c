/*
 * Registers RectMask2D by type alone, since it has no fields.
 */
#include "engine/ui/RectMask2D.hpp"

#include "engine/content/Registry.hpp"

namespace Engine {

ENGINE_REGISTER(RectMask2D) {}

}  // namespace Engine
