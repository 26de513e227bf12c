#include "ads/ADSSSS.hpp"

#include "engine/content/Registry.hpp"
#include "engine/platform/AdServices.hpp"

// With no package installed there is nobody to ask; the calls do nothing.
void ADSSSS::Start() {
  if (auto* ads = Engine::AdManagerPackage::Current()) ads->ShowBanner();
}

void ADSSSS::destroybanner() {
  if (auto* ads = Engine::AdManagerPackage::Current()) ads->DestroyBanner();
}

void ADSSSS::lambaaadd() {
  if (auto* ads = Engine::AdManagerPackage::Current()) ads->ShowInterstitial();
}

ENGINE_REGISTER(ADSSSS) {
  type.Method("destroybanner", &ADSSSS::destroybanner);
  type.Method("lambaaadd", &ADSSSS::lambaaadd);
}
