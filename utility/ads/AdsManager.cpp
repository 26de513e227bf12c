/*
 * Sends an advertisement event to the ad networks enabled for it in the authored table. While
 * playing, the first manager to awake becomes the shared instance and takes its network components
 * from its own game object; outside play, each update rebuilds the table instead. ShowAdvertisment
 * walks that table, so Awake has to run first for the video route to have its component.
 */
#include "utility/ads/AdsManager.hpp"

#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/platform/Application.hpp"
#include "utility/ads/AdMob.hpp"
#include "utility/ads/ChartboostAd.hpp"
#include "utility/ads/VideoAd.hpp"

namespace Swatfall::Utility {

Engine::Ref<AdMob> AdsManager::admob;
Engine::Ref<ChartboostAd> AdsManager::chartBoostAd;
Engine::Ref<VideoAd> AdsManager::videoAd;
Engine::Ref<AdsManager> AdsManager::instance;

void AdsManager::Awake() {
  if (Engine::Application::isPlaying()) Init();
}

void AdsManager::Init() {
  // A second manager, for example from a reloaded scene, destroys its whole game object and
  // returns before it can replace the shared references.
  if (instance) {
    runtime().Destroy(&gameObject());
    return;
  }
  instance = Engine::Ref<AdsManager>(this);
  runtime().DontDestroyOnLoad(gameObject());
  if (!admob) admob = Engine::Ref<AdMob>(GetComponent<AdMob>());
  if (!chartBoostAd) chartBoostAd = Engine::Ref<ChartboostAd>(GetComponent<ChartboostAd>());
  if (!videoAd) videoAd = Engine::Ref<VideoAd>(GetComponent<VideoAd>());
}

void AdsManager::Update() {
  // The table is brought in line with the enumerations only while authoring.
  if (!Engine::Application::isPlaying()) Build();
}

void AdsManager::Build() {
  BuildAdPackages();
  // Runs after the packages are complete, so newly added ones get their events too.
  for (auto& p : adPackages) p.BuildAdEvents();
}

void AdsManager::BuildAdPackages() {
  // A size mismatch discards the authored settings along with the list. If the count is 3 and the
  // list holds 2, all 3 are recreated with defaults. At equal size, existing entries are kept.
  if (NeedsToResetPackagesList(AdPackage::kPackageCount, adPackages)) adPackages.clear();
  for (int v = 0; v < AdPackage::kPackageCount; ++v) {
    auto package = static_cast<AdPackage::Package>(v);
    if (!InAdPackagesList(adPackages, package)) {
      AdPackage p;
      p.package = package;
      adPackages.push_back(std::move(p));
    }
  }
}

bool AdsManager::InAdPackagesList(const std::vector<AdPackage>& list, AdPackage::Package package) {
  for (const auto& p : list)
    if (p.package == package) return true;
  return false;
}

bool AdsManager::NeedsToResetPackagesList(int valueCount, const std::vector<AdPackage>& list) {
  return static_cast<int>(list.size()) != valueCount;
}

bool AdsManager::ShowAdvertisment(AdPackage::AdEvent::Event evt, Engine::EventList* onShowAdsEvent,
                                  Engine::Component* owner, std::function<void()> onVideoFailed) {
  bool video = false;
  for (const auto& package : adPackages) {
    if (!package.isEnabled) continue;
    const AdPackage::AdEvent* entry = nullptr;
    // The first entry for the event decides; a later duplicate is ignored even if this one is
    // disabled.
    for (const auto& e : package.adEvents)
      if (e.evt == evt) {
        entry = &e;
        break;
      }
    // Package and event must both be enabled. Skipping only this package lets one event reach
    // several networks.
    if (!entry || !entry->isEnabled) continue;
    switch (package.package) {
      case AdPackage::Package::VIDEO:
        // The callback is copied, not moved, because the loop may reach another video package.
        VideoAdAdvertisment(onShowAdsEvent, owner, onVideoFailed);
        // Records that the event was routed, not that a video was shown; failure is reported
        // through onVideoFailed.
        video = true;
        break;
      case AdPackage::Package::ADMOB:
        AdMobAdvertisment(*entry, onShowAdsEvent);
        break;
      case AdPackage::Package::CHARTBOOST:
        ChartBoostAdvertisment(*entry, onShowAdsEvent);
        break;
    }
  }
  return video;
}

void AdsManager::HideAdvertisment() {
  // Banners belong to the ad manager package (the shortcut components); the table's own
  // routes have nothing on screen to hide.
}

// These two routes leave the list unrun, and the caller's result stays false unless a video
// package also matches.
void AdsManager::AdMobAdvertisment(const AdPackage::AdEvent&, Engine::EventList*) {}
void AdsManager::ChartBoostAdvertisment(const AdPackage::AdEvent&, Engine::EventList*) {}

void AdsManager::VideoAdAdvertisment(Engine::EventList* list, Engine::Component* owner,
                                     std::function<void()> onFailed) {
  videoAd->ShowVideoAd(list, owner, std::move(onFailed));
}

ENGINE_REGISTER(AdsManager) {
  type.Field("adPackages", &AdsManager::adPackages);
  type.Method("HideAdvertisment", &AdsManager::HideAdvertisment);
  type.Method("Build", &AdsManager::Build);
}

}  // namespace Swatfall::Utility
