#pragma once
// One button of the level selection screen. It reads its level number from its object's name
// ("Level-" and the number, so "Level-07" is level 7), shows the level's lock, stars and number,
// opens the play-confirm dialog when pressed, and carries the last-reached highlight. Its
// static SelectedLevelID, the 1-based number of the level chosen for play, is shared by the
// whole game and kept with the catalogue.
#include <optional>
#include <string_view>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "utility/LevelsManager.hpp"

namespace Engine {
class Image;
class Text;
class Transform;
}  // namespace Engine

namespace Swatfall::Game {

class Level : public Engine::Component {
 public:
  static inline int& SelectedLevelID = Utility::LevelsManager::Level::SelectedLevelID;

  /// The level number; child "Number" when not authored.
  Engine::Ref<Engine::Text> numberText;
  /// Children "Stars/StarOne", "Stars/StarTwo", "Stars/StarThree" when not authored.
  Engine::Ref<Engine::Image> starOne;
  Engine::Ref<Engine::Image> starTwo;
  Engine::Ref<Engine::Image> starThree;
  /// The pressable tile (a Button and its Image); child "Button" when not authored.
  Engine::Ref<Engine::Transform> button;
  /// The note a tile shows when its level cannot be played (inactive otherwise); child
  /// "Unavailable" when not authored.
  Engine::Ref<Engine::GameObject> unavailableNote;
  bool isLocked = false;
  /// Its level cannot be played (a content fault, in the log): the tile is shut and says so.
  bool isUnavailable = false;
  /// From the object's name; 0 until it has been read.
  int ID = 0;
  bool resourcesVisible = true;

  /// Initialises itself unless the screen's controller is still to start: the controller
  /// starts every button right after its own start-up.
  void Start() override;
  /// While the scene is authored (the game not running) the number follows the name.
  void Update() override;

  /// Reads the number, wires the press and shows the record's lock and stars. Runs once in a
  /// running game; the controller calls it for every button it found.
  void Init();
  bool initialised() const { return initialised_; }
  /// Its first frame came before the controller's; the controller starts it.
  bool waitingForController() const { return waiting_ && !initialised_; }

  void SetLocked();
  void SetUnLocked();
  /// The highlight behind the tile and the "YouHere" marker above the panel; at most once.
  void CreateHighLight();
  /// Hides the tile, the number and the stars group (the 8-unit rule of the screen).
  void HideResources();
  void ShowResources();

  /// The number in `name` after its first "-" (white space and a sign allowed); nullopt
  /// when that piece is not a 32-bit integer. Throws when there is no "-" at all.
  static std::optional<int> ParseID(std::string_view name);

 private:
  void FindReferences();
  /// Steps that can fail on a badly named or incomplete button; errors end them early.
  void ReadNumber();
  void AddPressListener();
  void OnPressed() const;
  void ApplyRecord();
  void SetTileLook(bool locked);
  void ShowUnavailable();
  void SetNumberLook(bool locked);
  void SetResourcesActive(bool on);

  // The number as authored; a locked tile shows it small under its padlock.
  struct NumberLook {
    int fontSize = 0;
    Engine::Vector2 position;
    Engine::Color color;
  };
  std::optional<NumberLook> authoredNumber_;

  bool initialised_ = false;
  bool waiting_ = false;
  bool listening_ = false;
};

}  // namespace Swatfall::Game
