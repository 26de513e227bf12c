/*
 * Removes the banner when its object starts and registers a full-screen ad call by name; without a
 * package neither acts.
 */
#include "ads/GameAds.hpp"

#include "engine/content/Registry.hpp"
#include "engine/platform/AdServices.hpp"

void GameAds::Start() {
  if (auto* ads = Engine::AdManagerPackage::Current()) ads->DestroyBanner();
}

void GameAds::lmbaAdd() {
  if (auto* ads = Engine::AdManagerPackage::Current()) ads->ShowInterstitial();
}

ENGINE_REGISTER(GameAds) { type.Method("lmbaAdd", &GameAds::lmbaAdd); }
