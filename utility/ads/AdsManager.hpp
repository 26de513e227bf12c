#pragma once
// Routes a game's advertisement event through the authored table to the networks that serve
// it. Only the video route shows something: a video whose end runs a handed-over list.
#include <functional>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/time/EventList.hpp"
#include "utility/ads/AdPackage.hpp"

namespace Swatfall::Utility {

class AdMob;
class ChartboostAd;
class VideoAd;

class AdsManager : public Engine::Component {
 public:
  static Engine::Ref<AdMob> admob;
  static Engine::Ref<ChartboostAd> chartBoostAd;
  static Engine::Ref<VideoAd> videoAd;
  static Engine::Ref<AdsManager> instance;

  std::vector<AdPackage> adPackages;

  void Awake() override;
  void Update() override;

  /// `onShowAdsEvent` may be null. `owner` is the component that owns the list: the list is
  /// only run while its owner lives (a video may end after the scene that asked for it).
  /// `onVideoFailed` runs if the video route's video cannot be shown. True when the event went
  /// to the video route.
  bool ShowAdvertisment(AdPackage::AdEvent::Event evt, Engine::EventList* onShowAdsEvent,
                        Engine::Component* owner = nullptr, std::function<void()> onVideoFailed = {});
  void HideAdvertisment();
  void Build();
  void BuildAdPackages();
  static bool InAdPackagesList(const std::vector<AdPackage>& list, AdPackage::Package package);
  static bool NeedsToResetPackagesList(int valueCount, const std::vector<AdPackage>& list);

 private:
  void Init();
  void AdMobAdvertisment(const AdPackage::AdEvent& evt, Engine::EventList* list);
  void ChartBoostAdvertisment(const AdPackage::AdEvent& evt, Engine::EventList* list);
  void VideoAdAdvertisment(Engine::EventList* list, Engine::Component* owner, std::function<void()> onFailed);
};

}  // namespace Swatfall::Utility
