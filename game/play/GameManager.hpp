#pragma once
// The play screen's centre: start-up of the selected level, touch input and hit test, score,
// lives and the level's outcome.
#include <memory>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"
#include "engine/time/EventList.hpp"

namespace Engine {
class Text;
class Image;
class Sprite;
class SpriteRenderer;
}  // namespace Engine

namespace Swatfall::Game {

class Dialog;
class TargetHint;
class TargetScore;

class GameManager : public Engine::Component {
 public:
  static Engine::Ref<GameManager> instance;

  Engine::Ref<Engine::Text> levelText;
  Engine::Ref<Engine::Text> scoreText;
  int levelScore = 0;
  int currentLives = 0;
  std::vector<Engine::Ref<Engine::GameObject>> destroyEffects;
  Engine::Ref<Engine::GameObject> scoreBonusEffect;
  Engine::Ref<Engine::GameObject> scorePenaltyEffect;
  Engine::Ref<Engine::Transform> fingerPrintParent;
  Engine::Ref<TargetHint> targetHint;
  bool mouseClickDown = false;
  Engine::Vector3 tempClickPosition{};
  Engine::Ref<Dialog> yourTargetDialog;
  Engine::Ref<Engine::Transform> rightPanel;
  Engine::Ref<Engine::Transform> groundObjectsParent;
  Engine::Ref<Engine::Transform> flyObjectsParent;
  Engine::Ref<Engine::Transform> pathParent;
  Engine::Ref<Engine::Image> livesImage;
  std::vector<std::shared_ptr<Engine::Sprite>> boosterSprites;
  /// The play field's floor, which a level with a floor of its own repaints; may be absent.
  Engine::Ref<Engine::SpriteRenderer> ground;
  std::vector<Engine::Ref<TargetScore>> targetsScore;
  bool isRunning = false;
  /// Run once when play opens, after the your-targets dialog (the countdown's start).
  Engine::EventList onPlayOpens;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  void SetLevelTitleText();
  void SetScoreText(int value);
  void SetLivesFillValue(int value);

  // Play state.
  void Pause();
  void Resume();
  bool IsRunning() const { return isRunning; }
  void SetRunning(bool running) { isRunning = running; }
  void CheckLevelComplete();
  void OnTimeOut();
  void OnLivesEqualsZero();
  void NextLevel();
  void PreviousLevel();
  static void Vibrate();

  Engine::Routine Init();
  /// A tap on the your-targets dialog: play opens now instead of after the four seconds.
  /// Nothing once play has opened.
  void CloseYourTargetDialog();
  /// Switches the idle hint on; run only as a delayed call by this name.
  void OnUserBecomesIdle();

 private:
  void GameLoop();
  void RayCast(Engine::Vector3 clickPosition);
  void OnUserBecomesActive();

  bool targetsDialogClosed_ = false;
};

}  // namespace Swatfall::Game
