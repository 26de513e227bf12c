#pragma once
// Shows a video of the video-advertisement service and, once it was watched or skipped, runs
// the event list the caller handed over.
#include <functional>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/platform/AdServices.hpp"
#include "engine/time/EventList.hpp"

namespace Swatfall::Utility {

class VideoAd : public Engine::Component {
 public:
  std::string androidGameID;
  std::string iosGameID;
  bool testMode = false;
  Engine::EventList* onShowAdsEvent = nullptr;

  void Start() override;
  /// `owner` (optional) owns the list; the list is dropped if the owner dies first.
  /// `onFailed` (optional) runs instead of the list when the video cannot be shown, under the
  /// same owner rule.
  void ShowVideoAd(Engine::EventList* list, Engine::Component* owner = nullptr,
                   std::function<void()> onFailed = {});
  Engine::Routine WaitAndShowRoutine();

 private:
  void HandleShowResult(Engine::VideoAdResult result);
  Engine::Ref<Engine::Component> listOwner_;
  std::function<void()> onFailed_;
  bool hasOwner_ = false;
};

}  // namespace Swatfall::Utility
