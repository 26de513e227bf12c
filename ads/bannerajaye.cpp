/*
 * Registers the component type with no fields or methods to reach by name.
 */
#include "ads/bannerajaye.hpp"

#include "engine/content/Registry.hpp"

ENGINE_REGISTER(bannerajaye) {}
