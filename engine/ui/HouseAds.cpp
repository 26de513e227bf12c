#include "engine/ui/HouseAds.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObjectCore.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/platform/Log.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/HouseAdsUpdater.hpp"
#include "engine/ui/Text.hpp"

namespace Engine {

namespace {
// Frame times add up in binary fractions: 60 frames of 1/60 s land a hair either side of 1 s.
constexpr double kTimeSlack = 1e-6;

/// Keeps the house ads alive for as long as the runtime that holds this system.
class HouseAdsOwner final : public System {
 public:
  explicit HouseAdsOwner(std::unique_ptr<HouseAds> ads) : ads_(std::move(ads)) {}
  HouseAds& ads() { return *ads_; }

 private:
  std::unique_ptr<HouseAds> ads_;
};
}  // namespace

std::unique_ptr<HouseAds> HouseAds::Install(Runtime& runtime) {
  auto ads = std::make_unique<HouseAds>(runtime);
  VideoAdService::SetCurrent(ads.get());
  AdManagerPackage::SetCurrent(ads.get());
  return ads;
}

HouseAds& AddHouseAds(Runtime& runtime) {
  if (auto* owner = runtime.GetSystem<HouseAdsOwner>()) return owner->ads();
  return runtime.AddSystem(std::make_unique<HouseAdsOwner>(HouseAds::Install(runtime))).ads();
}

HouseAds::HouseAds(Runtime& runtime) : runtime_(runtime) { EnsureView(); }

HouseAds::~HouseAds() {
  if (VideoAdService::Current() == this) VideoAdService::SetCurrent(nullptr);
  if (AdManagerPackage::Current() == this) AdManagerPackage::SetCurrent(nullptr);
  // The tree's buttons call back into this object: cut it loose before it goes.
  if (HouseAdsUpdater* u = view_.updater.get()) u->owner = nullptr;
  if (GameObject* root = view_.root.get()) runtime_.DestroyImmediate(root);
}

double HouseAds::Now() const { return runtime_.time().unscaledTimeAsDouble(); }

void HouseAds::EnsureView() {
  if (view_.alive()) return;
  view_ = HouseAdsView::Build(runtime_);
  WireView();
  if (bannerWanted_) view_.banner->SetActive(true);
}

void HouseAds::WireView() {
  view_.updater->owner = this;
  view_.closeButton->onClick.AddListener([this] { CloseInterstitial(); });
  view_.skipButton->onClick.AddListener([this] { SkipVideo(); });
}

void HouseAds::OnViewDestroyed() {
  view_ = {};
  // Quietly: this is also how the runtime's own teardown looks from here.
  if (!videoShowing_) return;
  videoShowing_ = false;
  readyAt_ = Now() + kLoadSeconds;
  due_.emplace_back(std::move(onResult_), VideoAdResult::Failed);
  onResult_ = nullptr;
}

// ---- video -----------------------------------------------------------------------------------

void HouseAds::Initialize(const std::string& gameId, bool testMode) {
  EnsureView();
  if (initialized_) return;
  initialized_ = true;
  readyAt_ = Now() + kLoadSeconds;
  Log::Info("House ads stand in for the video ad service (game id \"" + gameId + "\"" +
            (testMode ? ", test mode" : "") + ")");
}

std::string HouseAds::NotReadyReason() const {
  if (!initialized_) return "the video ad service was not initialised";
  if (videoShowing_) return "another video ad is showing";
  if (Now() + kTimeSlack < readyAt_) return "the next video ad is still loading";
  return {};
}

bool HouseAds::IsReady() { return NotReadyReason().empty(); }

void HouseAds::Show(std::function<void(VideoAdResult)> onResult) {
  EnsureView();
  if (std::string why = NotReadyReason(); !why.empty()) {
    Log::Info("Video ad not shown: " + why);
    due_.emplace_back(std::move(onResult), VideoAdResult::Failed);
    return;
  }
  StartVideo(std::move(onResult));
}

void HouseAds::StartVideo(std::function<void(VideoAdResult)> onResult) {
  videoShowing_ = true;
  videoStart_ = Now();
  onResult_ = std::move(onResult);
  view_.skipButton->interactable = false;
  view_.videoGroup->alpha = 0.0f;
  view_.video->SetActive(true);
  AdvanceVideo();
}

void HouseAds::AdvanceVideo() {
  const double elapsed = VideoElapsed();
  if (elapsed + kTimeSlack >= kVideoSeconds) {
    EndVideo(VideoAdResult::Finished);
    return;
  }
  const int secondsLeft = static_cast<int>(std::ceil(kVideoSeconds - elapsed - kTimeSlack));
  view_.countdown->SetText(std::to_string(secondsLeft));
  view_.skipButton->interactable = elapsed + kTimeSlack >= kSkipAfterSeconds;
  FadeIn(view_.videoGroup.get(), videoStart_);
  view_.AnimateBug(elapsed);
}

void HouseAds::EndVideo(VideoAdResult result) {
  videoShowing_ = false;
  readyAt_ = Now() + kLoadSeconds;
  view_.video->SetActive(false);
  // Cleared before the call, so the callback may ask for the next video at once.
  std::function<void(VideoAdResult)> onResult = std::move(onResult_);
  onResult_ = nullptr;
  Report(onResult, result);
}

void HouseAds::SkipVideo() {
  // Button::Press checks interactable, but the driver may press before the next frame step.
  if (!videoShowing_ || VideoElapsed() + kTimeSlack < kSkipAfterSeconds) return;
  EndVideo(VideoAdResult::Skipped);
}

// ---- banner and interstitial -------------------------------------------------------------------

void HouseAds::ShowBanner() {
  bannerWanted_ = true;
  EnsureView();
  view_.banner->SetActive(true);
}

void HouseAds::DestroyBanner() {
  bannerWanted_ = false;
  if (GameObject* banner = view_.banner.get()) banner->SetActive(false);
}

bool HouseAds::bannerShown() const {
  const GameObject* banner = view_.banner.get();
  return banner && banner->activeSelf();
}

void HouseAds::ShowInterstitial() {
  EnsureView();
  if (interstitialShown()) return;
  interstitialStart_ = Now();
  view_.interstitialGroup->alpha = 0.0f;
  view_.interstitial->SetActive(true);
}

void HouseAds::CloseInterstitial() {
  if (GameObject* card = view_.interstitial.get()) card->SetActive(false);
}

bool HouseAds::interstitialShown() const {
  const GameObject* card = view_.interstitial.get();
  return card && card->activeSelf();
}

// ---- frame step --------------------------------------------------------------------------------

void HouseAds::Tick() {
  if (videoShowing_) AdvanceVideo();
  if (interstitialShown()) FadeIn(view_.interstitialGroup.get(), interstitialStart_);
  DeliverDue();
}

void HouseAds::FadeIn(CanvasGroup* group, double since) const {
  if (!group) return;
  group->alpha = static_cast<float>(std::min(1.0, (Now() - since) / kFadeSeconds));
}

void HouseAds::DeliverDue() {
  // Results raised by these callbacks wait for the next frame step.
  auto due = std::move(due_);
  due_.clear();
  for (auto& [onResult, result] : due) Report(onResult, result);
}

void HouseAds::Report(const std::function<void(VideoAdResult)>& onResult, VideoAdResult result) {
  // A throwing callback is logged and keeps the others (and the ads' own state) intact.
  if (onResult) runtime_.Guard("The video ad result callback", nullptr, [&] { onResult(result); });
}

}  // namespace Engine
