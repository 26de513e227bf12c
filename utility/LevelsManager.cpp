/*
 * Keeps the levels' progress in memory in step with the store behind DataManager. In a running
 * game, Awake makes the first catalogue the shared instance; Init then judges the levels, numbers
 * the records and fills them from the store. Those numbers are the keys of the loads and saves
 * here, so ResetLevels relies on Init having run.
 */
#include "utility/LevelsManager.hpp"

#include <algorithm>

#include "engine/content/AssetDatabase.hpp"
#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/SpriteAsset.hpp"
#include "utility/CommonUtil.hpp"
#include "utility/DataManager.hpp"
#include "utility/LevelRules.hpp"

namespace Swatfall::Utility {

using StarsNumber = LevelsManager::Level::StarsNumber;

// Works from ID, so the records must be numbered first: with the default ID of 0, no level would
// come out unlocked, not even the first.
void LevelsManager::Level::Reset() {
  starsNumber = StarsNumber::ZERO;
  score = 0;
  isLocked = ID != 1;
  isLastRreached = ID == 1;
}

void LevelsManager::Awake() {
  // Only a running game loads progress; an authored scene is left as it is.
  if (!Engine::Application::isPlaying()) return;
  if (!instance) {
    instance = this;
    runtime().DontDestroyOnLoad(gameObject());
  } else {
    // Gone at the end of the frame; until then the copy loads its own list like the first did.
    runtime().Destroy(&gameObject());
  }
  Init();
}

void LevelsManager::Init() {
  Engine::Log::Info("Loading data of the levels");
  FindUnplayableLevels();
  bool found = false;
  for (size_t i = 0; i < levels.size(); ++i) {
    Level& level = levels[i];
    // Set before the three reads below, which use it as their key. Index 0 becomes level 1, so
    // reordering the authored list attaches stored progress to different levels.
    level.ID = static_cast<int>(i) + 1;
    level.isLocked = DataManager::IsLevelLocked(level.ID);
    level.starsNumber = DataManager::GetLevelStars(level.ID);
    level.score = DataManager::GetLevelScore(level.ID);
    // Level 1 is always playable; this unlock lives in memory only.
    if (level.ID == 1 || testMode) level.isLocked = false;
    // Runs after the unlock above, so level 1 is offered as unlocked. Once a record comes back
    // marked, the later ones are not offered.
    if (!testMode && !found) {
      DataManager::DetermineLastReachedLevel(&level);
      found = level.isLastRreached;
    }
  }
}

void LevelsManager::FindUnplayableLevels() {
  // Only a catalogue loaded whole is judged: tests fill levels in by code.
  Engine::AssetDatabase& assets = runtime().assets();
  // On this early return `faults` keeps its default empty text, so playable() reports true for
  // levels that were not judged.
  if (!assets.fullChecks()) return;
  for (size_t i = 0; i < levels.size(); ++i) {
    // Takes the zero-based index while the log counts from one: a fault under /levels/6 is logged
    // as level 7.
    levels[i].faults = LevelFaults(levels[i], i, &assets);
    if (!levels[i].playable())
      Engine::Log::Error("Level " + std::to_string(i + 1) + " cannot be started: " + levels[i].faults);
  }
}

LevelsManager::Level* LevelsManager::GetCurrentLevel() {
  // Widened before the subtraction so that no int value can overflow. The default 0 becomes -1 and
  // yields null. The returned pointer points into `levels` and dangles if that vector reallocates.
  const long long index = static_cast<long long>(Level::SelectedLevelID) - 1;
  if (index < 0 || index >= static_cast<long long>(levels.size())) return nullptr;
  return &levels[static_cast<size_t>(index)];
}

int LevelsManager::GetCollectedStars() const {
  int stars = 0;
  for (const Level& level : levels)
    stars += std::max(0, CommonUtil::LevelStarsNumberEnumToIntNumber(level.starsNumber));
  return stars;
}

void LevelsManager::ResetLevels() {
  for (Level& level : levels) {
    level.Reset();
    // Each save follows Reset, so the store receives the values just set in memory. The last
    // reached mark is not saved here.
    DataManager::SaveLevelLockedStatus(level.ID, level.isLocked);
    DataManager::SaveLevelScore(level.ID, level.score);
    DataManager::SaveLevelStars(level.ID, level.starsNumber);
  }
}

// `faults` is not registered as a field, since it is worked out at run time and not authored.
ENGINE_REGISTER(LevelsManager) {
  using Level = LevelsManager::Level;
  Engine::RegisterEnum<StarsNumber>("LevelsManager.Level.StarsNumber",
                                    {{"ZERO", 0}, {"ONE", 1}, {"TWO", 2}, {"THREE", 3}});
  Engine::RegisterStruct<Level::Target>("LevelsManager.Level.Target")
      .Field("showContents", &Level::Target::showContents)
      .Field("count", &Level::Target::count)
      .Field("pathObject", &Level::Target::pathObject);
  Engine::RegisterStruct<Level::Path>("LevelsManager.Level.Path")
      .Field("showContents", &Level::Path::showContents)
      .Field("value", &Level::Path::value)
      .Field("pathObjects", &Level::Path::pathObjects)
      .Field("shuffled", &Level::Path::shuffled)
      .Field("speedScale", &Level::Path::speedScale);
  Engine::RegisterStruct<Level>("LevelsManager.Level")
      .Field("targets", &Level::targets)
      .Field("paths", &Level::paths)
      .Field("ID", &Level::ID)
      .Field("randomMode", &Level::randomMode)
      .Field("isLastRreached", &Level::isLastRreached)
      .Field("isLocked", &Level::isLocked)
      .Field("starsNumber", &Level::starsNumber)
      .Field("score", &Level::score)
      .Field("starsTimePeriod", &Level::starsTimePeriod)
      .Field("lives", &Level::lives)
      .Field("floor", &Level::floor);
  type.Field("levels", &LevelsManager::levels);
  type.Field("testMode", &LevelsManager::testMode);
  type.Method("Init", &LevelsManager::Init);
  type.Method("ResetLevels", &LevelsManager::ResetLevels);
  type.Check(&CheckLevels);
}

}  // namespace Swatfall::Utility
