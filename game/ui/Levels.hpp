#pragma once
// The level selection screen's controller: makes one level button a catalogue entry from its
// tile template when the screen loads (in catalogue order), counts the collected stars up, pops the buttons
// up one by one on the first visit of a run, scrolls the list to the last reached level, hides the buttons
// far from its own position and opens the all-levels-completed dialog once. One per "Levels" scene.
#include <memory>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/time/EventList.hpp"
#include "engine/time/Routine.hpp"

namespace Engine {
class Sprite;
class Transform;
}  // namespace Engine

namespace Swatfall::Utility {
class ScoreCounter;
}

namespace Swatfall::Game {

class Level;

class Levels : public Engine::Component {
 public:
  /// Buttons farther than this (world units, in the x-y plane) from the controller hide their
  /// tile, number and stars, on a 9:16 screen; a taller screen sees more world and widens it
  /// in proportion (VisibleDistance).
  static constexpr float kVisibleDistance = 8.0f;
  /// The scroll puts the last reached level's centre this far (world units: half a tile and
  /// its stars) inside the list's viewport: above its bottom edge, below its top for the last
  /// levels.
  static constexpr float kLandingMargin = 1.75f;

  std::shared_ptr<Engine::Sprite> levelLocked;
  std::shared_ptr<Engine::Sprite> levelUnLocked;
  std::shared_ptr<Engine::Sprite> starOn;
  std::shared_ptr<Engine::Sprite> starOff;
  /// The collected-stars counter; may be absent.
  Engine::Ref<Utility::ScoreCounter> starsScore;
  /// Every level button, in level order; made when the screen loads.
  std::vector<Engine::Ref<Engine::GameObject>> levels;
  /// The scrolled panel holding the buttons; carries the follow-target mover of the glide.
  Engine::Ref<Engine::Transform> levelsContent;
  /// One cell of the list and its button (a Level component on it or below it), copied once per
  /// catalogue entry as "Cell-NN" with the button "Level-NN".
  Engine::Ref<Engine::GameObject> levelTile;
  /// Authored answer to a tap on a locked level (the locked sound and dialog).
  Engine::EventList onLockedLevelClick;

  /// True when the program starts: the first visit that finds a last reached level glides to it
  /// and pops the buttons up one by one, later visits jump.
  static inline bool lerpToLastReached = true;
  /// Set when the last level is won for the first time; the selection screen opens the
  /// levels-completed dialog when it sees it.
  static inline bool levelsCompleted = false;
  static inline Engine::Ref<Levels> instance;

  /// Claims the instance and builds the list from the catalogue.
  void Awake() override;
  /// The screen's start-up, then the start of every button it found.
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  /// Scrolls the panel so that `level` is in view: a glide (highlight on arrival) on the first
  /// visit, else a jump. Levels up to 10 are in view already.
  void MoveNearByLevel(Level& level);
  /// The hide distance on this screen: kVisibleDistance times the screen's world height over
  /// the 9:16 reference's.
  float VisibleDistance() const;
  /// Fires "ScaleUp" on every button in order, 0.05 s apart, after one frame.
  Engine::Routine ScaleUpLevels();

  bool started() const { return started_; }

 private:
  /// One cell per catalogue entry under `levelsContent`, rows from the top (the last levels) to
  /// the bottom (level 1 at the left), a short top row filled from the left with empty cells
  /// after it; the list is then sized to its rows, its pivot kept as far above its bottom.
  void BuildLevelList();
  Engine::GameObject& AddCell(int id);
  void AddSpareCell();
  void FitContentToRows();
  void CheckLevelCount() const;
  void RunStarsCounter();
  void ScaleButtons();
  void OpenCompletedDialog();
  void LayOutContent();
  void StartButtons();
  /// The world height of the screen through the main camera.
  float ScreenWorldHeight() const;
  /// The panel's world y that shows `level` (see kLandingMargin), kept inside the list's
  /// scroll range so that a glide arrives; the screen-height rule when the panel has no
  /// rect viewport.
  float LandingY(const Level& level, bool nearEnd) const;

  bool started_ = false;
};

}  // namespace Swatfall::Game
