#pragma once
// Counts a number shown in a text up to a target in fixed steps (the collected-stars counter of
// the level selection screen).
#include "engine/core/Component.hpp"

namespace Engine {
class Text;
}

namespace Swatfall::Utility {

class ScoreCounter : public Engine::Component {
 public:
  /// Seconds between two steps.
  float delay = 0.01f;
  int incrementValue = 1;
  /// The number shown; advanced by the count.
  int fromValue = 0;
  /// The count stops on exact equality: toValue - fromValue must be a whole multiple of
  /// incrementValue with the same sign, or the count never ends.
  int toValue = 100;
  bool runOnStart = false;
  /// The own text when not authored.
  Engine::Ref<Engine::Text> textReference;

  void Start() override;

  /// Starts a count; a second Run while one is going starts a second routine on the same number.
  void Run();
  Engine::Routine CounterRoutine();

 private:
  void ShowValue();
};

}  // namespace Swatfall::Utility
