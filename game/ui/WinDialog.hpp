#pragma once
// The dialog of a won level: title, score and earned stars, with the completed sound, the dark
// overlay, its opening animation ("Running") and a bar that fills to the share of stars. As it
// opens it celebrates: the earned stars land one by one, each with a sound, and the score counts
// up from 0, and the `celebration` particle systems (confetti over the dialog) play.
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "utility/LevelsManager.hpp"

namespace Engine {
class Animator;
class ParticleSystem;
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
  /// Played as the dialog opens: world-space bursts drawn over it (confetti).
  std::vector<Engine::Ref<Engine::ParticleSystem>> celebration;
  /// Seconds after Show before the first star lands, and between two stars.
  float firstStarDelay = 0.45f;
  float starInterval = 0.35f;
  /// A landing star starts this many times its size and settles in `starLandSeconds`.
  float starLandScale = 2.2f;
  float starLandSeconds = 0.25f;
  /// Seconds the score takes to count up from 0, starting with the first star.
  float scoreCountSeconds = 1.0f;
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
  Engine::Routine Celebrate();
  Engine::Routine LandStar(Engine::Transform* starOn);
  Engine::Routine CountScore();
  Engine::Transform* StarOn(size_t slot) const;

  float score_ = 0.0f;  // the score last set, which the count ends on
  static bool IsLastLevel();
};

}  // namespace Swatfall::Game
