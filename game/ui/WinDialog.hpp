#pragma once
// The dialog of a won level: title, score and earned stars, with the completed sound, the dark
// overlay, its opening animation ("Running") and a bar that fills to the share of stars.
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "utility/LevelsManager.hpp"

namespace Engine {
class Animator;
class Text;
}  // namespace Engine
namespace Swatfall::Utility {
class ImageFill;
}

namespace Swatfall::Game {

class WinDialog : public Engine::Component {
 public:
  using StarsNumber = Utility::LevelsManager::Level::StarsNumber;

  /// With the parameter "Running"; the own object's animator when not authored.
  Engine::Ref<Engine::Animator> WinDialogAnimator;
  Engine::Ref<Engine::Text> levelTitle;
  Engine::Ref<Engine::Text> levelScore;
  Engine::Ref<Utility::ImageFill> starsSlide;
  bool visible = false;
  StarsNumber starsNumber = StarsNumber::ZERO;
  /// The three star slots, each with a child "StarOn".
  std::vector<Engine::Ref<Engine::Transform>> stars;
  /// After the last level there is no next one: the next button goes and the retry button
  /// takes its place. Either may be absent.
  Engine::Ref<Engine::Transform> nextButton;
  Engine::Ref<Engine::Transform> retryButton;
  static Engine::Ref<WinDialog> instance;

  void Awake() override;
  void Start() override;

  /// Ignores an empty title.
  void SetLevelTitle(std::string value);
  /// At most seven significant digits; whole scores below 10 000 000 as plain digits.
  void SetScore(float value);
  /// Needs the three star slots.
  void SetStars(StarsNumber stars);
  /// Does nothing at all without an animator.
  void Show();
  void Hide();
  void SetActiveTrue();
  void SetActiveFalse();

  /// The general number form of a score: "1250", "12.5", "1E+07".
  static std::string FormatScore(float value);

 private:
  Engine::Routine RunStarsFillImage(float value);
  static bool IsLastLevel();
};

}  // namespace Swatfall::Game
