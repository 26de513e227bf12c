/*
 * Registers the AdMob component with no fields or methods exposed.
 */
#include "utility/ads/AdMob.hpp"

#include "engine/content/Registry.hpp"

namespace Swatfall::Utility {

ENGINE_REGISTER(AdMob) {}

}  // namespace Swatfall::Utility
