/*
 * Keeps the player's progress and settings as scrambled text rows in PlayerPrefs. A getter builds
 * a plain name and scrambles it into the key; ReadText fetches and unscrambles the row, and
 * ReadInt, ReadFlag or GetLevelStars turn the text into a value, with a fallback when there is no
 * row. The savers go the other way, through Write. These static operations need no component; the
 * component itself only holds the single instance across scene loads and fills the shared
 * vibration flag at Start.
 */
#include "utility/DataManager.hpp"

#include <climits>
#include <stdexcept>

#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "utility/Base64.hpp"
#include "utility/CommonUtil.hpp"

namespace Swatfall::Utility {

using Engine::PlayerPrefs;

// ---- component ---------------------------------------------------------------------------------

void DataManager::Awake() {
  // The first component to wake keeps the post. A later one removes its whole object, not just
  // itself, and returns before it can replace `instance`.
  if (instance) {
    runtime().Destroy(&gameObject());
    return;
  }
  instance = this;
  runtime().DontDestroyOnLoad(gameObject());
}

void DataManager::Start() {
  // A later copy is on its way out and hands over nothing.
  if (instance.get() != this) return;
  // Until this runs the flag holds its default, true. SaveVibrationStatus writes only the store,
  // so code that saves a new status must also set this flag for the running game to follow.
  vibrationEnabled = GetVibrationStatus();
}

// ---- keys --------------------------------------------------------------------------------------

std::string DataManager::LevelName(int ID, std::string_view suffix) {
  // Level 7 with "-Stars" gives "Swatfall-Level-7-Stars". These names are the storage format:
  // change a word and rows saved earlier are no longer found.
  std::string key(prefix);
  key += "Level-";
  key += std::to_string(ID);
  key += suffix;
  return key;
}

std::string DataManager::SettingName(std::string_view suffix) {
  // The prefix ends with a hyphen and the suffixes passed in start with one, hence the double
  // hyphen in "Swatfall--MusicMute".
  std::string key(prefix);
  key += suffix;
  return key;
}

std::string DataManager::LevelKey(int ID, std::string_view suffix) {
  // The scrambled name is itself the lookup key, so reading works only while Encrypt gives the
  // same text for the same name.
  return Base64::Encrypt(LevelName(ID, suffix));
}
std::string DataManager::SettingKey(std::string_view suffix) { return Base64::Encrypt(SettingName(suffix)); }

std::string DataManager::GetStarsStrKey(int ID) { return LevelKey(ID, "-Stars"); }
std::string DataManager::GetLockedStrKey(int ID) { return LevelKey(ID, "-isLocked"); }
std::string DataManager::GetScoreStrKey(int ID) { return LevelKey(ID, "-Score"); }
std::string DataManager::GetMusicMuteStrKey() { return SettingKey("-MusicMute"); }
std::string DataManager::GetSFXMuteStrKey() { return SettingKey("-SFXMute"); }
std::string DataManager::GetLevelsCompletedStrKey() { return SettingKey("-LevelsCompleted"); }
std::string DataManager::GetTimeVibrationStrKey() { return SettingKey("-VibrationStatus"); }
std::string DataManager::GetLessonStrKey(Lesson lesson) {
  // Any lesson other than SQUASH lands on the spare key, so a third lesson needs its own branch or
  // it would share that row.
  return SettingKey(lesson == Lesson::SQUASH ? "-TaughtSquash" : "-TaughtSpare");
}
std::string DataManager::GetLivesIncrementCountStrKey() { return SettingKey("-LivesIncrementCount"); }
std::string DataManager::GetTargetsBangCountStrKey() { return SettingKey("-TargetsBangCount"); }
std::string DataManager::GetTimePauseCountStrKey() { return SettingKey("-TimePauseCount"); }

// ---- rows --------------------------------------------------------------------------------------

bool DataManager::ReadText(const std::string& key, std::string& text) {
  // No row returns false and leaves `text` alone. A damaged row returns true with empty text, so
  // callers do not apply their absent value to it.
  if (!PlayerPrefs::HasKey(key)) return false;
  // A value that does not unscramble logs one info line and reads as empty text.
  text = Base64::Decrypt(PlayerPrefs::GetString(key));
  return true;
}

// Takes the plain name, not the key, because the warning prints it. Text that is no number parses
// as 0, which lies inside the ranges used here, so a damaged row gives 0 and not `absent`.
int DataManager::ReadInt(const std::string& name, int absent, int least, int most) {
  std::string text;
  if (!ReadText(Base64::Encrypt(name), text)) return absent;
  const int value = CommonUtil::StringToInt(text);
  if (value >= least && value <= most) return value;
  // Edited or damaged: a count below 0 would never run out, one near the top would overflow.
  const int clamped = value < least ? least : most;
  Engine::Log::Warning("DataManager: stored " + name + " is " + text + ", outside " + std::to_string(least) +
                       " to " + std::to_string(most) + "; read as " + std::to_string(clamped));
  return clamped;
}

bool DataManager::ReadFlag(const std::string& key, bool absent) {
  std::string text;
  // Only "0" reads false, so a damaged row (empty text) reads true even where `absent` is false.
  return ReadText(key, text) ? CommonUtil::ZeroOneToTrueFalseBool(text) : absent;
}

void DataManager::Write(const std::string& key, const std::string& plainValue) {
  // Expects a key that is already scrambled and a value that is not: a value scrambled beforehand
  // would still be scrambled after ReadText.
  PlayerPrefs::SetString(key, Base64::Encrypt(plainValue));
  PlayerPrefs::Save();
}

DataManager::StarsNumber DataManager::GetLevelStars(int ID) {
  std::string text;
  if (!ReadText(GetStarsStrKey(ID), text)) return StarsNumber::ZERO;
  // Empty text was a value that did not unscramble, and said so already.
  if (!text.empty() && (text.size() != 1 || text[0] < '0' || text[0] > '3'))
    Engine::Log::Warning("DataManager: stored " + LevelName(ID, "-Stars") + " is " + text +
                         ", not 0 to 3; read as 0");
  // The match is on exact text, so "03" or "-1" gives ZERO after the warning above.
  return CommonUtil::IntNumberToLevelStarsNumberEnum(text);
}

// A level without a row reads as locked, so it needs a stored "0" to open.
bool DataManager::IsLevelLocked(int ID) { return ReadFlag(GetLockedStrKey(ID), true); }
int DataManager::GetLevelScore(int ID) { return ReadInt(LevelName(ID, "-Score"), 0, 0, kMaxScore); }
int DataManager::GetLivesIncrementCount() {
  // -1 means the count was never stored. The range starts at 0, so a stored "-1" reads as 0 and
  // cannot be confused with that.
  return ReadInt(SettingName("-LivesIncrementCount"), -1, 0, kMaxBoosterCount);
}
int DataManager::GetTargetsBangCount() {
  return ReadInt(SettingName("-TargetsBangCount"), -1, 0, kMaxBoosterCount);
}
int DataManager::GetTimePauseCount() {
  return ReadInt(SettingName("-TimePauseCount"), -1, 0, kMaxBoosterCount);
}
bool DataManager::GetMusicMuteValue() { return ReadFlag(GetMusicMuteStrKey(), false); }
bool DataManager::GetSFXMuteValue() { return ReadFlag(GetSFXMuteStrKey(), false); }
bool DataManager::GetLevelsCompletedValue() { return ReadFlag(GetLevelsCompletedStrKey(), false); }
bool DataManager::GetVibrationStatus() { return ReadFlag(GetTimeVibrationStrKey(), true); }
bool DataManager::IsLessonTaught(Lesson lesson) { return ReadFlag(GetLessonStrKey(lesson), false); }

void DataManager::SaveLevelStars(int ID, StarsNumber stars) {
  // A value outside the enumeration is stored as "-1", which GetLevelStars later reads as ZERO
  // with a warning.
  Write(GetStarsStrKey(ID), std::to_string(CommonUtil::LevelStarsNumberEnumToIntNumber(stars)));
}
void DataManager::SaveLevelLockedStatus(int ID, bool isLocked) {
  Write(GetLockedStrKey(ID), std::to_string(CommonUtil::TrueFalseBoolToZeroOne(isLocked)));
}
// Writes the score as given, even below the stored one; keeping a best score is up to the caller.
// The range is applied only on reading.
void DataManager::SaveLevelScore(int ID, int score) { Write(GetScoreStrKey(ID), std::to_string(score)); }
void DataManager::SaveLivesIncrementCount(int count) {
  Write(GetLivesIncrementCountStrKey(), std::to_string(count));
}
void DataManager::SaveTargetsBangCount(int count) {
  Write(GetTargetsBangCountStrKey(), std::to_string(count));
}
void DataManager::SaveTimePauseCount(int count) { Write(GetTimePauseCountStrKey(), std::to_string(count)); }
// An int stored as a flag: 0 reads back as false and any other number, 2 as much as 1, as true.
void DataManager::SaveMusicMuteValue(int value) { Write(GetMusicMuteStrKey(), std::to_string(value)); }
void DataManager::SaveSFXMuteValue(int value) { Write(GetSFXMuteStrKey(), std::to_string(value)); }
void DataManager::SaveLevelsCompletedValue(int value) {
  Write(GetLevelsCompletedStrKey(), std::to_string(value));
}
void DataManager::SaveLessonTaught(Lesson lesson) { Write(GetLessonStrKey(lesson), "1"); }
void DataManager::SaveVibrationStatus(bool status) {
  Write(GetTimeVibrationStrKey(), std::to_string(CommonUtil::TrueFalseBoolToZeroOne(status)));
}

// ---- whole-game operations ---------------------------------------------------------------------

int DataManager::GetCollectedStars(const LevelsManager* levelsManager) {
  if (!levelsManager) return 0;
  int stars = 0;
  const int count = static_cast<int>(levelsManager->levels.size());
  // Rows are looked up by position, 1 to the catalogue's size, not by each level's own ID. Three
  // levels storing "3", "2" and nothing add up to 5.
  for (int ID = 1; ID <= count; ++ID) {
    const int n = CommonUtil::LevelStarsNumberEnumToIntNumber(GetLevelStars(ID));
    if (n >= 1 && n <= 3) stars += n;
  }
  return stars;
}

void DataManager::ResetGame() {
  LevelsManager* levelsManager = LevelsManager::instance.get();
  if (!levelsManager) throw std::runtime_error("DataManager.ResetGame: there is no LevelsManager to reset");
  levelsManager->ResetLevels();
  // With their rows gone the getters fall back to their absent values: -1 for the booster counts,
  // false for the mute flags and lessons.
  PlayerPrefs::DeleteKey(GetLivesIncrementCountStrKey());
  PlayerPrefs::DeleteKey(GetTargetsBangCountStrKey());
  PlayerPrefs::DeleteKey(GetTimePauseCountStrKey());
  PlayerPrefs::DeleteKey(GetSFXMuteStrKey());
  PlayerPrefs::DeleteKey(GetMusicMuteStrKey());
  PlayerPrefs::DeleteKey(GetLessonStrKey(Lesson::SQUASH));
  PlayerPrefs::DeleteKey(GetLessonStrKey(Lesson::SPARE));
  // Saved at once like every other write: a phone may kill the game right after the message,
  // and the boosters and mute flags would come back.
  PlayerPrefs::Save();
  Engine::Log::Info("Game data has been reset");
}

void DataManager::DetermineLastReachedLevel(LevelsManager::Level* level) {
  if (!level || level->isLocked) return;
  const int ID = level->ID;
  // No level can follow INT_MAX, so nothing can be stored for its successor.
  if (ID < INT_MAX && PlayerPrefs::HasKey(GetLockedStrKey(ID + 1))) {
    // HasKey must come first: IsLevelLocked also reads true for a missing row, which would mark a
    // finished last level. With level 6 stored as "1" an unlocked level 5 is marked; with "0" it
    // is not.
    if (IsLevelLocked(ID + 1)) level->isLastRreached = true;
  } else if (!PlayerPrefs::HasKey(GetStarsStrKey(ID))) {
    // Only the presence of the stars row counts, so even a stored "0" leaves the level unmarked.
    level->isLastRreached = true;
  }
}

// No fields to author: the component's one setting comes from the store.
ENGINE_REGISTER(DataManager) {}

}  // namespace Swatfall::Utility
