#pragma once
// One booster of the play screen: its count of uses left, kept in the preference store under
// its type. The count is shown in `number`; every frame it is read back from the label `A`,
// so a label written by someone else (the free reward) is taken over on the next frame.
// Authored so that `number`, `A` and the hub's label of the same type are one label.
#include <string>
#include <vector>

#include "engine/core/Component.hpp"

namespace Engine {
class Text;
class Transform;
}  // namespace Engine

namespace Swatfall::Game {

class Booster : public Engine::Component {
 public:
  enum class Type : int { TIME_PAUSE = 0, LIVES_INCREMENT = 1, BANG_TARGETS = 2 };
  static constexpr int kDefaultValue = 3;

  /// Shows `value`; may be absent.
  Engine::Ref<Engine::Text> number;
  /// Authored as "boosterType" (a component's own "type" key names the component).
  Type type = Type::TIME_PAUSE;
  int value = kDefaultValue;
  /// For the time pause, element 0 carries the pause's fill timer (an ImageFill).
  std::vector<Engine::Ref<Engine::Transform>> references;
  /// The label `value` is read from every frame.
  Engine::Ref<Engine::Text> A;

  /// Loads the stored count; a count never stored becomes 3, stored at once.
  void Awake() override;
  /// Takes `value` from the integer `A` shows, within 0 to DataManager::kMaxBoosterCount;
  /// stores nothing.
  void Update() override;

  /// The stored count for `type`: -1 when never stored, 0 for a type outside the enumeration.
  int LoadValue() const;
  void SaveValue() const;
  /// Back to 3, stored and shown.
  void ResetValue();
  /// One use spent, shown and stored; nothing at 0.
  void DecreaseValue();
  int GetValue() const { return value; }

  /// Whole-number parse as the label shows it: surrounding white space and a sign allowed,
  /// nothing else; false when the text is not a 32-bit integer.
  static bool ParseCount(const std::string& text, int* out);

 private:
  void RefreshNumberText();

  std::string lastBadText_;
};

}  // namespace Swatfall::Game
