/*
 * Turns button presses into scene loads, dialogs and calls on the game manager, and drives two
 * per-frame displays, the loading bar and the reward countdown. Awake looks the dialogs up by name
 * and hides them, and the handlers then work with the stored references. Update is steered by
 * IsRewardOn, which the booster methods of the same class switch on and off.
 */
#include "game/ui/UIEvents.hpp"

#include "engine/content/Registry.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/platform/Log.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/play/GameManager.hpp"
#include "game/ui/Dialog.hpp"
#include "utility/AudioSources.hpp"
#include "utility/LevelsManager.hpp"
#include "utility/SceneLoader.hpp"

namespace Swatfall::Game {

using Utility::AudioSources;
using Utility::LevelsManager;

Engine::Ref<UIEvents> UIEvents::instance;

namespace {
constexpr float kLoadingBarRate = 0.4f;  // fill per second: empty to full in 2.5 s
constexpr float kRewardSeconds = 30.0f;

// Takes a pointer to member instead of a clip, so the audio object is touched only after the null
// test; without one the call is silent.
void PlaySFX(AudioSources::Clip AudioSources::*clip) {
  if (auto* audio = AudioSources::instance.get()) audio->PlaySFXClip(audio->*clip, false);
}
}  // namespace

void UIEvents::Awake() {
  // The first hub to find the slot empty takes it; a later one leaves it alone but still collects
  // its own dialogs.
  if (!instance) instance = Engine::Ref<UIEvents>(this);
  FindDialogs();
}

// A name search finds active objects only, so every dialog is authored active and hidden here,
// before the first frame.
void UIEvents::FindDialogs() {
  // Pairs each object name with the field it fills, so a further dialog needs a field and a row
  // here. The name must match the scene object.
  const std::pair<const char*, Engine::Ref<Dialog> UIEvents::*> dialogs[] = {
      {"ResetGameConfirmDialog", &UIEvents::resetGameConfirmDialog},
      {"PlayConfirmDialog", &UIEvents::playConfirmDialog},
      {"ExitConfirmDialog", &UIEvents::exitConfirmDialog},
      {"LeaveConfirmDialog", &UIEvents::leaveConfirmDialog},
      {"LockedDialog", &UIEvents::lockedDialog},
      {"RenewBoosterDialog", &UIEvents::renewBoosterDialog},
      {"NoLivesDialog", &UIEvents::noLivesDialog},
      {"NoTimeDialog", &UIEvents::noTimeDialog},
      {"LevelsCompletedDialog", &UIEvents::levelsCompletedDialog},
  };
  for (const auto& [name, field] : dialogs) {
    Engine::GameObject* go = runtime().Find(name);
    // An absent dialog is normal and passes silently, while an object of that name without a
    // Dialog earns a warning. The field stays empty in both cases.
    if (!go) continue;
    Dialog* dialog = go->GetComponent<Dialog>();
    if (!dialog) {
      Engine::Log::Warning("UIEvents: \"" + go->Path() + "\" has no Dialog component");
      continue;
    }
    this->*field = Engine::Ref<Dialog>(dialog);
    dialog->SetActiveFalse();
  }
}

// Overrides whatever value the registered field was authored with.
void UIEvents::Start() { seconds = kRewardSeconds; }

void UIEvents::Update() {
  UpdateLoadingBar();
  // Runs before the visibility test below, so when a countdown begins the label already has its
  // new text as it appears.
  if (IsRewardOn) RunningTime();
  // The countdown shows only while one runs, never a stale "0s" after the reward is taken.
  if (timerText && timerText->gameObject().activeSelf() != IsRewardOn)
    timerText->gameObject().SetActive(IsRewardOn);
}

// Adds a share of the elapsed time each frame: a frame of 0.05 s moves the bar by 0.02. Without a
// bar the panel is left as it is.
void UIEvents::UpdateLoadingBar() {
  if (!LoadingBar) return;
  LoadingBar->SetFillAmount(LoadingBar->fillAmount() + kLoadingBarRate * time().deltaTime());
  // The exact comparison needs a fill that stops at 1; a sum of uneven steps would otherwise jump
  // past it.
  if (LoadingBar->fillAmount() == 1.0f && LoadPanel) LoadPanel->SetActive(false);
}

// Pending reward steps act on this scene's dialogs and boosters, so they are dropped together with
// the hub.
void UIEvents::OnDestroy() { rewardEvent.RemoveAllListeners(); }

void UIEvents::LoadSceneWithClick(const std::string& sceneName) {
  PlaySFX(&AudioSources::buttonClickSFX);
  // Owned by this hub: the loader's fade runs on our routine until the scene goes.
  StartCoroutine(Utility::SceneLoader::instance->LoadScene(sceneName));
}

void UIEvents::ShowLeaveConfirmDialog() {
  if (!GameManager::instance || !GameManager::instance->IsRunning()) return;
  leaveConfirmDialog->Show(true);
  GameManager::instance->Pause();
}

void UIEvents::ShowTimeOutDialog() {
  PlaySFX(&AudioSources::awwSFX);
  noTimeDialog->Show(false);
  Engine::Log::Info("Show Timeout dialog");
}

// Pauses the game itself, unlike the time-out dialog. It needs a game manager and the dialog, so
// it belongs to the play scene.
void UIEvents::ShowNoLivesDialog() {
  PlaySFX(&AudioSources::awwSFX);
  GameManager::instance->Pause();
  noLivesDialog->Show(false);
}

void UIEvents::GameNextButtonEvent() { GameManager::instance->NextLevel(); }
void UIEvents::GameBackButtonEvent() { GameManager::instance->PreviousLevel(); }
void UIEvents::PauseButtonEvent() { GameManager::instance->Pause(); }
void UIEvents::ResumeGameButtonEvent() { GameManager::instance->Resume(); }

void UIEvents::WinDialogNextButtonEvent() {
  // Level numbers start at 1, so the last one equals the catalogue's size: with 20 levels, 20
  // leads back to the list and 19 goes on to the next level.
  if (LevelsManager::Level::SelectedLevelID == static_cast<int>(LevelsManager::instance->levels.size()))
    LoadLevelsScene();
  else
    GameManager::instance->NextLevel();
}

ENGINE_REGISTER(UIEvents) {
  type.Field("L", &UIEvents::L);
  type.Field("B", &UIEvents::B);
  type.Field("T", &UIEvents::T);
  type.Field("Reward", &UIEvents::Reward);
  type.Field("LoadingBar", &UIEvents::LoadingBar);
  type.Field("LoadPanel", &UIEvents::LoadPanel);
  type.Field("timerText", &UIEvents::timerText);
  type.Field("seconds", &UIEvents::seconds);
  type.Field("IsRewardOn", &UIEvents::IsRewardOn);
  type.Method("LoadMainScene", &UIEvents::LoadMainScene);
  type.Method("LoadHowToPlayScene", &UIEvents::LoadHowToPlayScene);
  type.Method("LoadMissionsScene", &UIEvents::LoadMissionsScene);
  type.Method("LoadSettingsScene", &UIEvents::LoadSettingsScene);
  type.Method("LoadAboutScene", &UIEvents::LoadAboutScene);
  type.Method("LoadLevelsScene", &UIEvents::LoadLevelsScene);
  type.Method("LoadGameScene", &UIEvents::LoadGameScene);
  type.Method("ShowLeaveConfirmDialog", &UIEvents::ShowLeaveConfirmDialog);
  type.Method("ShowTimeOutDialog", &UIEvents::ShowTimeOutDialog);
  type.Method("ShowNoLivesDialog", &UIEvents::ShowNoLivesDialog);
  type.Method("GameNextButtonEvent", &UIEvents::GameNextButtonEvent);
  type.Method("GameBackButtonEvent", &UIEvents::GameBackButtonEvent);
  type.Method("PauseButtonEvent", &UIEvents::PauseButtonEvent);
  type.Method("ResumeGameButtonEvent", &UIEvents::ResumeGameButtonEvent);
  type.Method("WinDialogNextButtonEvent", &UIEvents::WinDialogNextButtonEvent);
  type.Method("RetryButtonEvent", &UIEvents::RetryButtonEvent);
  // Methods defined in the other two sources are registered there, next to their definitions.
  RegisterUIEventsDialogs(type);
  RegisterUIEventsBoosters(type);
}

}  // namespace Swatfall::Game
