#pragma once
// The scene's button hub: scene loads through the fading scene loader, the dialogs of the
// scene (found by name when the hub is created), and the play-screen buttons, which it
// forwards to the game manager. Every scene with buttons or dialogs carries one.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/time/EventList.hpp"

namespace Engine {
class Button;
class Image;
class Sprite;
class Text;
template <class T>
class TypeBuilder;
}  // namespace Engine

namespace Swatfall::Game {

class Booster;
class Dialog;

class UIEvents : public Engine::Component {
 public:
  // Free-reward countdown texts and button.
  Engine::Ref<Engine::Text> L;
  Engine::Ref<Engine::Text> B;
  Engine::Ref<Engine::Text> T;
  Engine::Ref<Engine::Button> Reward;
  /// The loading panel's bar: fills in 2.5 s, then the panel goes away. May be absent.
  Engine::Ref<Engine::Image> LoadingBar;
  Engine::Ref<Engine::GameObject> LoadPanel;
  Engine::Ref<Engine::Text> timerText;
  float seconds = 30.0f;
  bool IsRewardOn = false;
  static Engine::Ref<UIEvents> instance;
  /// Deferred reward steps.
  Engine::EventList rewardEvent;
  // Found by name at creation; empty when the scene has no such dialog.
  Engine::Ref<Dialog> resetGameConfirmDialog;
  Engine::Ref<Dialog> playConfirmDialog;
  Engine::Ref<Dialog> renewBoosterDialog;
  Engine::Ref<Dialog> noLivesDialog;
  Engine::Ref<Dialog> noTimeDialog;
  Engine::Ref<Dialog> exitConfirmDialog;
  Engine::Ref<Dialog> leaveConfirmDialog;
  Engine::Ref<Dialog> lockedDialog;
  Engine::Ref<Dialog> levelsCompletedDialog;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Scene loads: the click sound, then the loader's fade and load.
  void LoadMainScene() { LoadSceneWithClick("Main"); }
  void LoadHowToPlayScene() { LoadSceneWithClick("HowToPlay"); }
  void LoadMissionsScene() { LoadSceneWithClick("Missions"); }
  void LoadSettingsScene() { LoadSceneWithClick("Settings"); }
  void LoadAboutScene() { LoadSceneWithClick("About"); }
  void LoadLevelsScene() { LoadSceneWithClick("Levels"); }
  void LoadGameScene() { LoadSceneWithClick("Game"); }

  // Play-screen dialogs.
  /// Only while the game runs: shows the leave dialog, then pauses.
  void ShowLeaveConfirmDialog();
  /// Called by name one second after the time ran out; the game is already paused.
  void ShowTimeOutDialog();
  void ShowNoLivesDialog();

  // Play-screen buttons, forwarded to the game manager.
  void GameNextButtonEvent();
  void GameBackButtonEvent();
  void PauseButtonEvent();
  void ResumeGameButtonEvent();
  /// After the last level: back to the level list; otherwise the next level.
  void WinDialogNextButtonEvent();
  /// Plays the selected level again at once, through the scene loader.
  void RetryButtonEvent() { LoadGameScene(); }

  // ---- Level selection, confirm dialogs and links (defined in UIEventsDialogs.cpp) ----
  /// Fills the play-confirm dialog for `levelID` (1-based: title, target entries rebuilt on each
  /// opening, stars, best score) and shows it; a number outside the catalogue only logs a warning.
  void ShowPlayConfirmDialog(int levelID);
  void ShowLevelsCompletedDialog();
  /// The locked sound, then the locked dialog (without the click: the locked sound says it).
  void ShowLockedDialog();
  void CloseLockedDialog();
  void ShowResetGameConfirmDialog();
  /// `value` is the pressed button: "YesButton" resets the game, "NoButton" keeps it; any button
  /// closes the dialog, none leaves it open.
  void ResetGameConfirmDialogEvent(Engine::GameObject* value);
  void ShowExitConfirmDialog();
  /// `value` is the pressed button: "YesButton" quits; any button closes the dialog.
  void ExitConfirmDialogEvent(Engine::GameObject* value);
  /// Opens an http or https address; an empty one does nothing.
  void OpenLink(const std::string& link);
  /// Opens the game's store page (settings.json "storePageURL"); `appID` does not change it.
  void RateUsButtonEvent(const std::string& appID);
  /// Opens the privacy policy (settings.json "privacyPolicyURL"), without sound.
  void privacypolicy();
  // ---- end of the level selection, confirm dialog and link operations ----

 private:
  void FindDialogs();
  void UpdateLoadingBar();
  void LoadSceneWithClick(const std::string& sceneName);

  // ---- Boosters and rewards (defined in UIEventsBoosters.cpp) ----
 public:
  // The booster buttons; `booster` is the button's own Booster. Nothing happens without one
  // or while the game is not running. A used-up booster opens the renew dialog and starts the
  // free-reward countdown.
  void TimePauseBoosterClick(Booster* booster);
  void TargetsBangBoosterClick(Booster* booster);
  void LivesIncBoosterEvent(Booster* booster);
  /// Pauses the game and shows the renew dialog with `boosterSprite`; adds one more listener to
  /// its Yes button (listeners accumulate for the scene's life).
  void ShowRenewBoosterDialog(Booster* booster, const std::shared_ptr<Engine::Sprite>& boosterSprite);
  /// `booster` is the lives booster: a use left is spent at once, otherwise the reward video
  /// renews the booster first.
  void NoLivesDialogYesButtonEvent(Booster* booster);
  /// After the reward video: two star periods of time back and play resumes.
  void NoTimeDialogYesButtonEvent();
  /// One step of the free-reward countdown (the hub's Update runs it while IsRewardOn).
  void RunningTime();
  /// Rearms the countdown at 30 s and stops it.
  void Reset_Timer();
  /// One more use of each booster, in the store and in the labels L, B and T.
  void Increase();

 private:
  /// The renew dialog's Yes listener.
  void RenewBooster(Booster* booster);
  void UsedUpBooster(Booster* booster, size_t pictureIndex, const char* message);
  /// Hands rewardEvent to the advertising router's video route, once per frame: the renew
  /// dialog's accumulated listeners refill the same list in one click.
  void ShowRewardVideo(int adEvent);
  void OnRewardVideoFailed();
  long long rewardVideoFrame_ = -1;
  // ---- end of the booster and reward operations ----
};

/// Registers the operations of UIEventsDialogs.cpp by name.
void RegisterUIEventsDialogs(Engine::TypeBuilder<UIEvents>& type);
/// Registers the booster and reward operations of UIEventsBoosters.cpp by name.
void RegisterUIEventsBoosters(Engine::TypeBuilder<UIEvents>& type);

}  // namespace Swatfall::Game
