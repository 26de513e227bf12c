#include "engine/ui/HouseAdsUpdater.hpp"

#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/ui/HouseAds.hpp"

namespace Engine {

void HouseAdsUpdater::Update() {
  if (owner) owner->Tick();
}

void HouseAdsUpdater::OnDestroy() {
  if (owner) owner->OnViewDestroyed();
  owner = nullptr;
}

// Registered so dumps and lookups by type name can see it; authored on its own it does nothing.
ENGINE_REGISTER(HouseAdsUpdater) {}

}  // namespace Engine
