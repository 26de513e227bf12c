#pragma once
// The level catalogue: the authored list of every level together with the player's progress on
// each. One catalogue lives for the whole run (it survives scene loads); it reads the stored
// progress once, when it is created, and from then on the win and the game reset update the
// records in memory and in the store side by side.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"

namespace Engine {
class Sprite;
}

namespace Swatfall::Utility {

class LevelsManager : public Engine::Component {
 public:
  /// One level: its authored setup and the player's progress on it.
  struct Level {
    /// Stars earned at a win; the number of stars is the value itself.
    enum class StarsNumber : int { ZERO = 0, ONE = 1, TWO = 2, THREE = 3 };

    /// A creature to squash and how many of it.
    struct Target {
      bool showContents = true;  // authoring display flag, never read by the game
      int count = 10;
      Engine::Ref<Engine::GameObject> pathObject;  // creature template
    };

    /// A path created when the level is played, with the creatures it spawns.
    struct Path {
      bool showContents = true;               // authoring display flag, never read by the game
      Engine::Ref<Engine::GameObject> value;  // path template
      std::vector<Engine::Ref<Engine::GameObject>> pathObjects;  // creature templates
      /// Each wave of the path meets its creatures in an order drawn from the seeded generator
      /// (the path's SHUFFLED order) instead of the listed one.
      bool shuffled = false;
      /// The path's creatures walk, and move their legs and wings, this many times as fast as
      /// the path template says: a late level presses with speed rather than with numbers.
      float speedScale = 1.0f;
    };

    /// The 1-based number of the level chosen for play, shared by the whole game and kept
    /// across scenes; 0 until a level is chosen. The level button component refers to it as
    /// `Level::SelectedLevelID`.
    static inline int SelectedLevelID = 0;

    std::vector<Target> targets;
    std::vector<Path> paths;
    int ID = 0;  // 1-based; overwritten at load with the record's position plus one
    bool randomMode = true;
    bool isLastRreached = false;
    bool isLocked = true;
    StarsNumber starsNumber = StarsNumber::ZERO;
    int score = 0;
    int starsTimePeriod = 30;  // seconds per star period; a level lasts four periods
    int lives = 3;
    /// The floor the level is played on; absent, the play screen keeps its own.
    std::shared_ptr<Engine::Sprite> floor;
    /// Why the level cannot be played, one fault a line; empty when it can. Found by Init in a
    /// running game: such a level cannot be started, while the others play.
    std::string faults;
    bool playable() const { return faults.empty(); }

    /// The in-memory part of the game reset, nothing stored: no stars, no score, only level 1
    /// unlocked, and level 1 the last reached one.
    void Reset();
  };

  /// The one live catalogue; empty before the first one is created.
  static inline Engine::Ref<LevelsManager> instance;

  std::vector<Level> levels;
  /// Every level loads unlocked and none is marked last reached; nothing is written either way.
  bool testMode = false;

  void Awake() override;

  /// Loads the progress of every record from the store (reads only), numbers the records and,
  /// in a running game, finds the levels that cannot be played (logged as errors).
  void Init();
  /// The record of `Level::SelectedLevelID`, or null when that number is outside the catalogue.
  Level* GetCurrentLevel();
  /// The sum of the stars of all records in memory.
  int GetCollectedStars() const;
  /// Resets the progress of every record and stores it: three saves per level.
  void ResetLevels();

 private:
  void FindUnplayableLevels();
};

}  // namespace Swatfall::Utility
