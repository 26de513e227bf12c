#pragma once
// The player's progress and settings in the preference store. Every key starts with `prefix`;
// both key and value are scrambled (Base64::Encrypt) before they reach the store, and every
// write is saved at once. The key table:
//
//   Swatfall-Level-<ID>-Stars      "0".."3" ("-1" for a value outside StarsNumber)  absent: ZERO
//   Swatfall-Level-<ID>-isLocked   "1" locked, "0" unlocked                        absent: locked
//   Swatfall-Level-<ID>-Score      decimal                                         absent: 0
//   Swatfall--MusicMute            "1" muted, "0" not                              absent: not muted
//   Swatfall--SFXMute              "1" muted, "0" not                              absent: not muted
//   Swatfall--LevelsCompleted      "1" once every level has been won               absent: false
//   Swatfall--VibrationStatus      "1" on, "0" off                                 absent: on
//   Swatfall--LivesIncrementCount  decimal                                         absent: -1
//   Swatfall--TargetsBangCount     decimal                                         absent: -1
//   Swatfall--TimePauseCount       decimal                                         absent: -1
//   Swatfall--TaughtSquash         "1" once the first squash on level 1 was taught absent: not yet
//   Swatfall--TaughtSpare          "1" once a wrong squash was explained            absent: not yet
//
// Integers are read with a parse that allows surrounding white space and a sign (anything else
// reads 0); flags read true unless the text is exactly "0"; stars are matched as exact text.
// Counts and scores outside their ranges (kMaxBoosterCount, kMaxScore; never below 0) read as
// the nearest end of the range, and stars outside "0".."3" as 0, each with a warning naming the
// plain key.
#include <string>
#include <string_view>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "utility/LevelsManager.hpp"

namespace Swatfall::Utility {

class DataManager : public Engine::Component {
 public:
  using StarsNumber = LevelsManager::Level::StarsNumber;
  /// What the play screen teaches once: squashing a wanted creature, and sparing the others.
  enum class Lesson { SQUASH, SPARE };

  static constexpr std::string_view prefix = "Swatfall-";
  /// Far more than play or rewards can give, and far from overflowing when added to.
  static constexpr int kMaxBoosterCount = 99999;
  static constexpr int kMaxScore = 999999999;
  /// The one live store component; the static operations work without it.
  static inline Engine::Ref<DataManager> instance;
  /// Whether a penalty squash vibrates the device: the stored setting, loaded at Start and
  /// switched by the settings screen (which reads it as Settings::vibrationEnabled).
  static inline bool vibrationEnabled = true;

  void Awake() override;
  /// Loads the stored vibration setting into vibrationEnabled.
  void Start() override;

  static StarsNumber GetLevelStars(int ID);
  static bool IsLevelLocked(int ID);
  static int GetLevelScore(int ID);
  static int GetLivesIncrementCount();
  static int GetTargetsBangCount();
  static int GetTimePauseCount();
  static bool GetMusicMuteValue();
  static bool GetSFXMuteValue();
  static bool GetLevelsCompletedValue();
  static bool GetVibrationStatus();

  static void SaveLevelStars(int ID, StarsNumber stars);
  static void SaveLevelLockedStatus(int ID, bool isLocked);
  static void SaveLevelScore(int ID, int score);
  static void SaveLivesIncrementCount(int count);
  static void SaveTargetsBangCount(int count);
  static void SaveTimePauseCount(int count);
  static void SaveMusicMuteValue(int value);
  static void SaveSFXMuteValue(int value);
  static void SaveLevelsCompletedValue(int value);
  static void SaveVibrationStatus(bool status);
  static bool IsLessonTaught(Lesson lesson);
  static void SaveLessonTaught(Lesson lesson);

  /// Sum of the stored stars of levels 1 to the catalogue's count; 0 without a catalogue.
  static int GetCollectedStars(const LevelsManager* levelsManager);
  /// Resets every catalogue level in memory and in the store, then deletes the booster counts,
  /// both mute flags and the lessons taught. The deletions are not saved here: they reach the file with the
  /// store's next save. Needs a live catalogue (an error otherwise, before anything changes).
  static void ResetGame();
  /// Marks `level` as the last reached one when it is unlocked and its successor is stored as
  /// locked, or, with nothing stored for the successor, when `level` has never been won.
  /// Only ever sets the flag. A null level is ignored.
  static void DetermineLastReachedLevel(LevelsManager::Level* level);

  // Scrambled keys of the booster counts, which the free reward writes directly.
  static std::string GetLivesIncrementCountStrKey();
  static std::string GetTargetsBangCountStrKey();
  static std::string GetTimePauseCountStrKey();

 private:
  static std::string GetStarsStrKey(int ID);
  static std::string GetLockedStrKey(int ID);
  static std::string GetScoreStrKey(int ID);
  static std::string GetMusicMuteStrKey();
  static std::string GetSFXMuteStrKey();
  static std::string GetLevelsCompletedStrKey();
  static std::string GetTimeVibrationStrKey();
  static std::string GetLessonStrKey(Lesson lesson);

  /// Plain keys, as the warnings name them.
  static std::string LevelName(int ID, std::string_view suffix);
  static std::string SettingName(std::string_view suffix);
  static std::string LevelKey(int ID, std::string_view suffix);
  static std::string SettingKey(std::string_view suffix);
  /// False when the scrambled key is absent; otherwise true with the unscrambled value in `text`.
  static bool ReadText(const std::string& key, std::string& text);
  /// The integer stored under the plain key `name`, within [least, most]; `absent` when none is.
  static int ReadInt(const std::string& name, int absent, int least, int most);
  static bool ReadFlag(const std::string& key, bool absent);
  static void Write(const std::string& key, const std::string& plainValue);
};

}  // namespace Swatfall::Utility
