#pragma once
// The star progress bar: the time bar and the three stars a win would earn now. A level of
// star period P keeps three stars up to P seconds, two up to 2P, one up to 4P; each lost star
// falls off the bar once, and when the last one goes the finish event ends the level.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/time/EventList.hpp"

namespace Engine {
class Image;
class Sprite;
}  // namespace Engine

namespace Swatfall::Game {

class Progress : public Engine::Component {
 public:
  static Engine::Ref<Progress> instance;

  std::shared_ptr<Engine::Sprite> starOff;
  std::shared_ptr<Engine::Sprite> starOn;
  /// The bar's three star images, index 0 first; lost from index 0 upwards.
  std::vector<Engine::Ref<Engine::Image>> levelStars;
  Engine::Ref<Engine::Image> fill;
  /// Star n has already fallen off in this level.
  std::array<bool, 3> dropedStar{};
  /// Stars a win would earn now; 0 until the first tick.
  int starsCount = 0;
  /// Raised on every tick past the level's time; wired to the game manager's time-out.
  Engine::EventList onFinishCallBack;

  void Awake() override;
  void Start() override;

  /// `currentTime`: elapsed seconds of the level, fed by every countdown tick.
  void SetProgress(float currentTime);

 private:
  void SetUIThreeStars();
  void SetUITwoStars();
  void SetUIOneStar();
  void SetUIZeroStars();
  void SetStarImages(int lost);
  void DropFirstStar() { DropStar(0); }
  void DropSecondStar() { DropStar(1); }
  void DropThirdStar() { DropStar(2); }
  void DropStar(int n);
  void DropStarEffect(Engine::Transform* star);
  Engine::Image* StarImage(int n) const;
};

}  // namespace Swatfall::Game
