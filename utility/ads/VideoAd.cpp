/*
 * Initialises the video service on Start, then handles each request in three steps: ShowVideoAd
 * stores the list, the failure callback and the owner, the routine waits for a ready video, and
 * HandleShowResult runs either the list or the callback.
 */
#include "utility/ads/VideoAd.hpp"

#include "engine/content/Registry.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/platform/Log.hpp"

namespace Swatfall::Utility {

void VideoAd::Start() {
  if (auto* service = Engine::VideoAdService::Current()) service->Initialize(androidGameID, testMode);
}

void VideoAd::ShowVideoAd(Engine::EventList* list, Engine::Component* owner, std::function<void()> onFailed) {
  onShowAdsEvent = list;
  onFailed_ = std::move(onFailed);
  listOwner_ = Engine::Ref<Engine::Component>(owner);
  // A reference to a dead owner reads as empty, just like no owner at all; this flag tells the two
  // apart.
  hasOwner_ = owner != nullptr;
  StartCoroutine("WaitAndShowRoutine");
}

Engine::Routine VideoAd::WaitAndShowRoutine() {
  for (;;) {
    auto* service = Engine::VideoAdService::Current();
    if (service && service->IsReady()) break;
    // Polls every 0.1 seconds, also while there is no service yet.
    co_await Engine::Wait(0.1f);
  }
  // The result may arrive after this component is destroyed; the reference is then empty and the
  // callback does nothing.
  Engine::Ref<VideoAd> self(this);
  Engine::VideoAdService::Current()->Show([self](Engine::VideoAdResult r) {
    if (self) self->HandleShowResult(r);
  });
}

void VideoAd::HandleShowResult(Engine::VideoAdResult result) {
  if (result == Engine::VideoAdResult::Failed) {
    Engine::Log::Info("The video advertisement could not be shown");
    if (onFailed_ && (!hasOwner_ || listOwner_)) onFailed_();
    return;
  }
  // Skipped counts like watched.
  if (!onShowAdsEvent) return;
  if (hasOwner_ && !listOwner_) {
    onShowAdsEvent = nullptr;
    return;
  }
  onShowAdsEvent->Invoke();
}

ENGINE_REGISTER(VideoAd) {
  type.Field("androidGameID", &VideoAd::androidGameID);
  type.Field("iosGameID", &VideoAd::iosGameID);
  type.Field("testMode", &VideoAd::testMode);
  type.Routine("WaitAndShowRoutine", &VideoAd::WaitAndShowRoutine);
}

}  // namespace Swatfall::Utility
