/*
 * Registers the ChartboostAd component, which has nothing to expose.
 */
#include "utility/ads/ChartboostAd.hpp"

#include "engine/content/Registry.hpp"

namespace Swatfall::Utility {

ENGINE_REGISTER(ChartboostAd) {}

}  // namespace Swatfall::Utility
