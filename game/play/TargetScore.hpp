#pragma once
// One target counter of the play screen: the creature picture, how many were squashed and
// how many are needed, and a cover whose fill shows what is still to squash.
#include "engine/core/Component.hpp"

namespace Engine {
class Image;
class Text;
}  // namespace Engine

namespace Swatfall::Game {

class TargetScore : public Engine::Component {
 public:
  int value = 0;
  int maxValue = 0;
  Engine::Ref<Engine::Image> cover;
  Engine::Ref<Engine::Text> scoreText;

  void SetScoreText();
  void IncrementValue();
  int GetValue() const { return value; }
  int GetMaxValue() const { return maxValue; }
  void SetMaxValue(int max);
  bool IsFull() const { return value == maxValue; }
};

}  // namespace Swatfall::Game
