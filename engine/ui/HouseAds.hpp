#pragma once
// The engine's own ads: an implementation of both advertising services that draws in-game
// "house ads" over every scene, so each reward flow can be played through without an ad
// network. A banner strip at the bottom, a full-screen interstitial card with a close button,
// and a video panel that plays a short animated clip with a countdown and a Skip button.
// The tree it draws with is described in HouseAdsView.hpp.
//
// All timing is unscaled game time, so a paused game (time scale 0) still plays the video and
// headless runs on the virtual clock are deterministic:
// - a video is ready kLoadSeconds after Initialize and after the previous video ended;
// - it runs kVideoSeconds and then reports Finished; Skip becomes available after
//   kSkipAfterSeconds and reports Skipped;
// - Show while not ready (not initialised, still loading, or a video already showing) reports
//   Failed at the next frame step, never from inside Show.
// Every result reaches its callback exactly once, on the frame loop.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/AdServices.hpp"
#include "engine/ui/HouseAdsView.hpp"

namespace Engine {

class Runtime;

class HouseAds final : public VideoAdService, public AdManagerPackage {
 public:
  static constexpr double kLoadSeconds = 1.0;
  static constexpr double kVideoSeconds = 5.0;
  static constexpr double kSkipAfterSeconds = 2.0;
  /// The card and the video panel fade in over this long.
  static constexpr double kFadeSeconds = 0.2;

  /// Builds the overlay tree and makes these ads the current video service and ad package.
  /// Destroying the returned object uninstalls them and removes the tree.
  static std::unique_ptr<HouseAds> Install(Runtime& runtime);

  /// Builds the overlay tree in `runtime`'s persistent scene; installs nothing.
  explicit HouseAds(Runtime& runtime);
  ~HouseAds() override;
  HouseAds(const HouseAds&) = delete;
  HouseAds& operator=(const HouseAds&) = delete;

  // VideoAdService. The game id and test mode are only logged: house ads need neither.
  void Initialize(const std::string& gameId, bool testMode) override;
  bool IsReady() override;
  void Show(std::function<void(VideoAdResult)> onResult) override;

  // AdManagerPackage. Showing what is already shown changes nothing.
  void ShowBanner() override;
  void DestroyBanner() override;
  void ShowInterstitial() override;

  bool bannerShown() const;
  bool interstitialShown() const;
  bool videoShowing() const { return videoShowing_; }
  const HouseAdsView& view() const { return view_; }

  /// The frame step, run by the tree's HouseAdsUpdater: plays the video, fades panels in and
  /// delivers the results waiting for the frame loop.
  void Tick();
  /// The tree was destroyed by someone else: a video in progress fails, and the next ad call
  /// builds a new tree.
  void OnViewDestroyed();

 private:
  double Now() const;
  double VideoElapsed() const { return Now() - videoStart_; }
  void EnsureView();
  void WireView();
  void StartVideo(std::function<void(VideoAdResult)> onResult);
  void AdvanceVideo();
  void EndVideo(VideoAdResult result);
  void SkipVideo();
  void CloseInterstitial();
  void FadeIn(CanvasGroup* group, double since) const;
  void DeliverDue();
  void Report(const std::function<void(VideoAdResult)>& onResult, VideoAdResult result);
  /// Why a video cannot be shown now; empty when it can.
  std::string NotReadyReason() const;

  Runtime& runtime_;
  HouseAdsView view_;
  bool initialized_ = false;
  double readyAt_ = 0.0;
  bool bannerWanted_ = false;
  double interstitialStart_ = 0.0;
  bool videoShowing_ = false;
  double videoStart_ = 0.0;
  std::function<void(VideoAdResult)> onResult_;
  /// Results reported at the next frame step (failures found inside Show).
  std::vector<std::pair<std::function<void(VideoAdResult)>, VideoAdResult>> due_;
};

/// Installs house ads into `runtime` for the runtime's whole life (the app calls this once,
/// after building its systems); a second call returns the ads already installed.
HouseAds& AddHouseAds(Runtime& runtime);

}  // namespace Engine
