/*
 * Asks for the banner on start; the names registered are those of the statics, bound to the
 * members that forward to them.
 */
#include "ads/MyAds.hpp"

#include "engine/content/Registry.hpp"
#include "engine/platform/AdServices.hpp"

void MyAds::Start() {
  if (auto* ads = Engine::AdManagerPackage::Current()) ads->ShowBanner();
}

ENGINE_REGISTER(MyAds) {
  type.Method("MyBanner", &MyAds::CallMyBanner);
  type.Method("MyDestBanner", &MyAds::CallMyDestBanner);
  type.Method("Myinterstitial", &MyAds::CallMyinterstitial);
}
