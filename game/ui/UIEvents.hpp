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
class Text;
}  // namespace Engine

namespace Swatfall::Game {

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

 private:
  void FindDialogs();
  void UpdateLoadingBar();
  void LoadSceneWithClick(const std::string& sceneName);
};

}  // namespace Swatfall::Game
