#pragma once
// The two advertising services outside the game: the video-advertisement service (initialise,
// is-ready, show with a result) and the ad manager package (banner, destroy banner,
// interstitial). The game talks to whichever implementation is installed; the engine ships
// house ads (engine/ui/HouseAds) so every flow can be played through, and a phone build can
// install a real network adapter instead. With nothing installed, calls do nothing and no
// video is ever ready.
#include <functional>
#include <string>

namespace Engine {

enum class VideoAdResult { Failed = 0, Skipped = 1, Finished = 2 };

class VideoAdService {
 public:
  virtual ~VideoAdService() = default;
  virtual void Initialize(const std::string& gameId, bool testMode) = 0;
  virtual bool IsReady() = 0;
  /// Shows one video; `onResult` runs once, on the frame loop, when it ends.
  virtual void Show(std::function<void(VideoAdResult)> onResult) = 0;

  static VideoAdService* Current();
  static void SetCurrent(VideoAdService* service);
};

class AdManagerPackage {
 public:
  virtual ~AdManagerPackage() = default;
  virtual void ShowBanner() = 0;
  virtual void DestroyBanner() = 0;
  virtual void ShowInterstitial() = 0;

  static AdManagerPackage* Current();
  static void SetCurrent(AdManagerPackage* package);
};

}  // namespace Engine
