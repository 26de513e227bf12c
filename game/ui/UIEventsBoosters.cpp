// The hub's booster buttons, the renew and rescue dialogs' Yes buttons and the free-reward
// countdown. A reward (a renewed booster, time given back) is granted by the steps in
// rewardEvent, which the advertising router runs once its video has been watched or skipped.
#include <stdexcept>
#include <string>

#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/Log.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/paths/PathObject.hpp"
#include "game/paths/Paths.hpp"
#include "game/play/GameManager.hpp"
#include "game/play/Timer.hpp"
#include "game/ui/Booster.hpp"
#include "game/ui/Dialog.hpp"
#include "game/ui/UIEvents.hpp"
#include "utility/AudioSources.hpp"
#include "utility/CommonUtil.hpp"
#include "utility/DataManager.hpp"
#include "utility/ImageFill.hpp"
#include "utility/LevelsManager.hpp"
#include "utility/ads/AdsManager.hpp"

namespace Swatfall::Game {

using Utility::AudioSources;
using Utility::CommonUtil;
using Utility::DataManager;
using AdEvent = Utility::AdPackage::AdEvent::Event;

namespace {

// Upper limit for a single use of the bang booster; a use that hits fewer costs the same.
constexpr int kBangMaxTargets = 8;
// Has to agree with the constant of the same name in UIEvents.cpp: Start sets the first countdown
// from that one, Reset_Timer the later ones from this one.
constexpr float kRewardSeconds = 30.0f;
constexpr float kTimeRescueStarPeriods = 2.0f;
constexpr const char* kRewardTextSuffix = "s to Get New Life";

// Pictures of GameManager.boosterSprites, by booster button.
constexpr size_t kTimePausePicture = 0;
constexpr size_t kBangPicture = 1;
constexpr size_t kLivesPicture = 2;

void PlaySFX(AudioSources::Clip AudioSources::*clip) {
  if (auto* audio = AudioSources::instance.get()) audio->PlaySFXClip(audio->*clip, false);
}

// Turns an empty reference into an exception that names the dialog, for handlers that cannot go on
// without it.
Dialog& RequireDialog(const Engine::Ref<Dialog>& dialog, const char* name) {
  if (!dialog)
    throw std::runtime_error(std::string("UIEvents: the scene has no \"") + name + "\" with a Dialog");
  return *dialog;
}

// Looks the button up afresh on each call, starting from the dialog's own transform. It therefore
// does not depend on the scene-wide name search, which finds active objects only.
Engine::Button& YesButtonOf(const Engine::Ref<Dialog>& dialog, const char* name) {
  Dialog& d = RequireDialog(dialog, name);
  Engine::Transform* yes = d.transform().Find("YesButton");
  Engine::Button* button = yes ? yes->GetComponent<Engine::Button>() : nullptr;
  if (!button)
    throw std::runtime_error("\"" + d.gameObject().Path() + "\" has no child \"YesButton\" with a Button");
  return *button;
}

// Whoever disables the button before a video relies on a reward step or on OnRewardVideoFailed to
// enable it again.
void SetYesInteractable(const Engine::Ref<Dialog>& dialog, const char* name, bool interactable) {
  YesButtonOf(dialog, name).interactable = interactable;
}

// Folds "no manager" and "not running" into one null result. Handlers that got past it may use
// GameManager::instance directly.
GameManager* RunningGame() {
  GameManager* gm = GameManager::instance.get();
  return gm && gm->IsRunning() ? gm : nullptr;
}

}  // namespace

// ---- booster buttons -------------------------------------------------------------------------

void UIEvents::TimePauseBoosterClick(Booster* booster) {
  if (!booster || !RunningGame()) return;
  const auto& refs = booster->references;
  Engine::Transform* holder = refs.empty() ? nullptr : refs[0].get();
  auto* fill = holder ? holder->GetComponent<Utility::ImageFill>() : nullptr;
  if (!fill) {
    Engine::Log::Error("Booster \"" + booster->gameObject().Path() +
                       "\": the time pause needs references[0] with an ImageFill (its pause timer)");
    return;
  }
  // Tested before the count, so a click during a pause neither spends a use nor opens the renew
  // dialog.
  if (fill->isRunning) return;  // a pause is under way
  if (booster->GetValue() == 0) {
    UsedUpBooster(booster, kTimePausePicture, "Show Time Puase Dialog");
    return;
  }
  // The use is spent only after the last check that can turn the click away.
  booster->DecreaseValue();
  PlaySFX(&AudioSources::timePauseSFX);
  // The fill's finish list ends the pause (Timer.Resume, Paths.ResumePaths).
  fill->Run();
  // Only the clock and the paths are stopped here; the game manager is not paused, as it is when
  // the renew dialog opens.
  if (Timer::instance) Timer::instance->Pause();
  if (Paths::instance) Paths::instance->PausePaths();
}

// Hits targets in pool order until the limit is reached. With 11 eligible creatures the first 8
// are hit, with 3 all three, and either way one use is spent.
void UIEvents::TargetsBangBoosterClick(Booster* booster) {
  if (!booster || !RunningGame()) return;
  if (booster->GetValue() == 0) {
    UsedUpBooster(booster, kBangPicture, "Show Targets Bang Dialog");
    return;
  }
  int hits = 0;
  if (Paths* paths = Paths::instance.get()) {
    GameManager& gm = *GameManager::instance;
    // A copy: a hit may win the level, and nothing it sets off may change the walk.
    const auto pool = paths->pathObjectPool();
    for (const auto& ref : pool) {
      PathObject* po = ref.get();
      // Empty references, creatures that are not targets and those already being destroyed are
      // passed over without counting towards the limit.
      if (!po || !po->isTarget || po->IsDestroying()) continue;
      po->OnHit(PathObject::DestroyMode::RAY, gm.destroyEffects, false);
      if (++hits == kBangMaxTargets) break;
    }
  }
  // A click that found nothing to hit is free and makes no sound. This can be known only after the
  // walk, so the use is spent below it.
  if (hits == 0) return;
  booster->DecreaseValue();
  PlaySFX(&AudioSources::killBoosterSFX);
}

// Serves the booster's own button and also the no-lives rescue. The rescue has to resume the game
// first, since the guard here ignores calls while it is not running.
void UIEvents::LivesIncBoosterEvent(Booster* booster) {
  if (!booster || !RunningGame()) return;
  if (booster->GetValue() == 0) {
    UsedUpBooster(booster, kLivesPicture, "Show Lives Inc Dialog");
    return;
  }
  GameManager& gm = *GameManager::instance;
  Utility::LevelsManager::Level* level = Utility::LevelsManager::instance->GetCurrentLevel();
  if (!level) throw Engine::MissingReference("current level");
  // With 5 lives in the level, a player at 5 hears the locked sound and keeps the booster, while
  // one at 4 goes to 5. The equality test relies on currentLives not passing the level's number.
  if (gm.currentLives == level->lives) {  // the bar is full: nothing is spent
    PlaySFX(&AudioSources::lockedSFX);
    return;
  }
  booster->DecreaseValue();
  PlaySFX(&AudioSources::extraLifeSFX);
  gm.currentLives += 1;
  gm.SetLivesFillValue(gm.currentLives);
}

void UIEvents::UsedUpBooster(Booster* booster, size_t pictureIndex, const char* message) {
  PlaySFX(&AudioSources::lockedSFX);
  const auto& pictures = GameManager::instance->boosterSprites;
  // Checked before the dialog is opened, so a missing picture does not leave the game paused. Only
  // the range is tested: the order of the authored list has to match the picture constants above.
  if (pictureIndex >= pictures.size())
    throw std::out_of_range("GameManager.boosterSprites has " + std::to_string(pictures.size()) +
                            " pictures; the renew dialog needs element " + std::to_string(pictureIndex));
  ShowRenewBoosterDialog(booster, pictures[pictureIndex]);
  Engine::Log::Info(message);
  // A countdown already running is not restarted.
  IsRewardOn = true;
}

// ---- renew dialog ----------------------------------------------------------------------------

void UIEvents::ShowRenewBoosterDialog(Booster* booster,
                                      const std::shared_ptr<Engine::Sprite>& boosterSprite) {
  GameManager::instance->Pause();
  Dialog& dialog = RequireDialog(renewBoosterDialog, "RenewBoosterDialog");
  dialog.Show(false);
  Engine::Transform* picture = dialog.transform().Find("Booster");
  Engine::Image* image = picture ? picture->GetComponent<Engine::Image>() : nullptr;
  if (!image)
    throw std::runtime_error("\"" + dialog.gameObject().Path() + "\" has no child \"Booster\" with an Image");
  image->sprite = boosterSprite;
  // The click may come much later, so the listener holds references it can test instead of raw
  // pointers.
  Engine::Ref<UIEvents> self(this);
  Engine::Ref<Booster> target(booster);
  // Each opening adds a listener, so after three openings one click calls RenewBooster three
  // times. Each call empties and refills rewardEvent, and with the listeners run in the order they
  // were added, the list ends up holding the booster of the latest opening.
  YesButtonOf(renewBoosterDialog, "RenewBoosterDialog").onClick.AddListener([self, target] {
    if (self) self->RenewBooster(target.get());
  });
}

// Play stays paused under the video: the countdown would otherwise run on while the player
// cannot touch anything. It resumes once the video was watched or skipped (or could not be shown).
void UIEvents::RenewBooster(Booster* booster) {
  if (!booster) return;
  RequireDialog(renewBoosterDialog, "RenewBoosterDialog").Hide(false);
  SetYesInteractable(renewBoosterDialog, "RenewBoosterDialog", false);
  Engine::Ref<UIEvents> self(this);
  Engine::Ref<Booster> target(booster);
  // Steps left from an earlier request must go first, or this video would grant that reward as
  // well.
  rewardEvent.RemoveAllListeners();
  rewardEvent.AddListener([] {
    if (GameManager::instance) GameManager::instance->Resume();
  });
  rewardEvent.AddListener([target] {
    if (target) target->ResetValue();
  });
  rewardEvent.AddListener([] { PlaySFX(&AudioSources::increaseSFX); });
  // Enables the button again for the next opening; the dialog itself was hidden before the video.
  rewardEvent.AddListener([self] {
    if (self) SetYesInteractable(self->renewBoosterDialog, "RenewBoosterDialog", true);
  });
  ShowRewardVideo(static_cast<int>(AdEvent::ON_SHOW_RENEW_BOOSTER));
}

// ---- rescue dialogs --------------------------------------------------------------------------

void UIEvents::NoLivesDialogYesButtonEvent(Booster* booster) {
  if (!booster) return;
  if (booster->GetValue() > 0) {
    // Resuming comes first, because LivesIncBoosterEvent returns at once while the game is not
    // running.
    GameManager::instance->Resume();
    LivesIncBoosterEvent(booster);
    RequireDialog(noLivesDialog, "NoLivesDialog").Hide(false);
    return;
  }
  SetYesInteractable(noLivesDialog, "NoLivesDialog", false);
  Engine::Ref<UIEvents> self(this);
  Engine::Ref<Booster> target(booster);
  rewardEvent.RemoveAllListeners();
  // The order of the first three steps matters. The booster must have uses again before
  // LivesIncBoosterEvent runs, or that call would take its used-up branch and open the renew
  // dialog, and the game must be running, or the call would do nothing.
  rewardEvent.AddListener([target] {
    if (target) target->ResetValue();
  });
  rewardEvent.AddListener([] { GameManager::instance->Resume(); });
  rewardEvent.AddListener([self, target] {
    if (self) self->LivesIncBoosterEvent(target.get());
  });
  rewardEvent.AddListener([self] {
    if (self) SetYesInteractable(self->noLivesDialog, "NoLivesDialog", true);
  });
  rewardEvent.AddListener([self] {
    if (self) RequireDialog(self->noLivesDialog, "NoLivesDialog").Hide(false);
  });
  rewardEvent.AddListener([] { PlaySFX(&AudioSources::increaseSFX); });
  // The video renews the lives booster, as the renew dialog's does.
  ShowRewardVideo(static_cast<int>(AdEvent::ON_SHOW_RENEW_BOOSTER));
}

// No booster takes part here, so the reward is the added time alone. It is added before play
// resumes, because the game would otherwise go on with the clock still run out.
void UIEvents::NoTimeDialogYesButtonEvent() {
  SetYesInteractable(noTimeDialog, "NoTimeDialog", false);
  Engine::Ref<UIEvents> self(this);
  rewardEvent.RemoveAllListeners();
  rewardEvent.AddListener([] { Timer::instance->IncreaseTime(kTimeRescueStarPeriods); });
  rewardEvent.AddListener([] { GameManager::instance->Resume(); });
  rewardEvent.AddListener([self] {
    if (self) SetYesInteractable(self->noTimeDialog, "NoTimeDialog", true);
  });
  rewardEvent.AddListener([self] {
    if (self) RequireDialog(self->noTimeDialog, "NoTimeDialog").Hide(false);
  });
  ShowRewardVideo(static_cast<int>(AdEvent::ON_SHOW_NEED_TIME_DIALOG));
}

// Expects rewardEvent to be filled already, since without an advertising manager the steps run
// inside this call. The event number arrives as an int and is cast back to the enum for the
// manager.
void UIEvents::ShowRewardVideo(int adEvent) {
  Utility::AdsManager* ads = Utility::AdsManager::instance.get();
  if (!ads) {
    // Without the router there is no video to wait for: the player is not left stuck.
    Engine::Log::Warning("UIEvents: no AdsManager to show the reward video; the reward is granted at once");
    rewardEvent.Invoke();
    return;
  }
  // The list is handed over by address: later refills in the same click ride on this video.
  const long long frame = time().frameCount();
  // If three listeners answer one click in frame 1200, the first call records 1200 and asks for
  // the video, and the other two return here. The field starts at -1, so the first request gets
  // through.
  if (frame == rewardVideoFrame_) return;
  rewardVideoFrame_ = frame;
  Engine::Ref<UIEvents> self(this);
  auto failed = [self] {
    if (self) self->OnRewardVideoFailed();
  };
  // A failure can be reported in two ways, as a false result or through the callback; both lead to
  // OnRewardVideoFailed.
  if (!ads->ShowAdvertisment(static_cast<AdEvent>(adEvent), &rewardEvent, this, failed)) {
    Engine::Log::Warning("UIEvents: no video is set up for this reward; play goes on without it");
    OnRewardVideoFailed();
  }
}

// No reward without a video, but no dead end either: the Yes buttons work again, and play goes
// on unless a rescue dialog (no lives, no time) is still asking.
void UIEvents::OnRewardVideoFailed() {
  bool rescueOpen = false;
  // Holds the addresses of the references, which lets the loop below tell the renew dialog from
  // the two rescue dialogs.
  const std::pair<Engine::Ref<Dialog>*, const char*> dialogs[] = {{&renewBoosterDialog, "RenewBoosterDialog"},
                                                                  {&noLivesDialog, "NoLivesDialog"},
                                                                  {&noTimeDialog, "NoTimeDialog"}};
  for (const auto& [dialog, name] : dialogs) {
    // A scene need not have all three dialogs, and SetYesInteractable would throw for an empty
    // reference.
    if (!*dialog) continue;
    SetYesInteractable(*dialog, name, true);
    // If the no-lives dialog is still visible, its Yes button works again but the game stays
    // paused, as the player has no life to go on with. The renew dialog does not count, having
    // been hidden before the video was requested.
    if (dialog != &renewBoosterDialog && (*dialog)->visible) rescueOpen = true;
  }
  if (!rescueOpen && GameManager::instance) GameManager::instance->Resume();
}

// ---- free reward -----------------------------------------------------------------------------

void UIEvents::RunningTime() {
  // The button is enabled one call after the time runs out. With 0.01 s left and a frame of 0.016
  // s, this call brings seconds to -0.006 and only the next one reaches the Reward branch.
  if (seconds > 0.0f)
    seconds -= time().deltaTime();
  else if (Reward)
    Reward->interactable = true;
  // The cast drops the fraction towards zero: 29.98 reads "29s to Get New Life", and -0.006 reads
  // 0 without a minus sign.
  if (timerText) timerText->SetText(std::to_string(static_cast<int>(seconds)) + kRewardTextSuffix);
}

// Locks the reward button until the next countdown has run out. Clearing IsRewardOn also makes the
// hub's Update hide the label. The reward itself is not given here but in Increase.
void UIEvents::Reset_Timer() {
  seconds = kRewardSeconds;
  IsRewardOn = false;
  if (Reward) Reward->interactable = false;
}

void UIEvents::Increase() {
  // Lives, bang, time pause; a count never stored (-1) becomes 0, one at the top stays there.
  const auto more = [](int count) {
    return CommonUtil::AddClamped(count, 1, 0, DataManager::kMaxBoosterCount);
  };
  // Each count is read from the store, raised, saved and only then shown, so a label carries the
  // number that was stored. The labels are optional; the counts are saved without them too.
  const int lives = more(DataManager::GetLivesIncrementCount());
  DataManager::SaveLivesIncrementCount(lives);
  if (L) L->SetText(std::to_string(lives));
  const int bang = more(DataManager::GetTargetsBangCount());
  DataManager::SaveTargetsBangCount(bang);
  if (B) B->SetText(std::to_string(bang));
  const int pause = more(DataManager::GetTimePauseCount());
  DataManager::SaveTimePauseCount(pause);
  if (T) T->SetText(std::to_string(pause));
}

// Lists only the operations meant to be reached by name. ShowRenewBoosterDialog is left out, as
// UsedUpBooster calls it directly with a picture.
void RegisterUIEventsBoosters(Engine::TypeBuilder<UIEvents>& type) {
  type.Method("TimePauseBoosterClick", &UIEvents::TimePauseBoosterClick);
  type.Method("TargetsBangBoosterClick", &UIEvents::TargetsBangBoosterClick);
  type.Method("LivesIncBoosterEvent", &UIEvents::LivesIncBoosterEvent);
  type.Method("NoLivesDialogYesButtonEvent", &UIEvents::NoLivesDialogYesButtonEvent);
  type.Method("NoTimeDialogYesButtonEvent", &UIEvents::NoTimeDialogYesButtonEvent);
  type.Method("RunningTime", &UIEvents::RunningTime);
  type.Method("Reset_Timer", &UIEvents::Reset_Timer);
  type.Method("Increase", &UIEvents::Increase);
}

}  // namespace Swatfall::Game
