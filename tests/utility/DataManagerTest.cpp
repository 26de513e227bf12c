/*
 * Checks how DataManager keeps progress, settings and boosters in a key-value store whose keys and
 * values are scrambled on disk. The tests write through the static methods or plant texts directly
 * in the store, then read through the getters, often after a restart so that the answer has to
 * come from the file. Absent, malformed, out-of-range and unreadable values are separate cases
 * with their own results. The later tests add a runtime and a three-level catalogue, which the
 * reset and the star total need, and cover the component that hands the stored vibration flag to
 * the settings.
 */
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Log.hpp"
#include "game/ui/Settings.hpp"
#include "support/TestPaths.hpp"
#include "utility/DataManager.hpp"
#include "utility/LevelsManager.hpp"
#include "utility/StoreTestSupport.hpp"

namespace Swatfall::Utility {
namespace {

using Engine::LogCapture;
using Engine::LogLevel;
using Stars = LevelsManager::Level::StarsNumber;
using UtilityTest::TempStore;

/// A plain value stored under a plain key, the read that sees it and what it gives.
struct StoredCase {
  const char* key;
  const char* plain;
  // Flags and stars are cast to int in the lambdas, so one signature serves every kind of value.
  std::function<int()> read;
  int expected;
};

class DataManagerTest : public testing::Test {
 protected:
  // Made afresh for each test, so nothing stored by one test reaches the next.
  TempStore temp;
};

// Absent values have defaults of their own: levels are locked and vibration is on, while the other
// flags are off. Reading must not create entries, which the empty store and the absent file show
// at the end.
TEST_F(DataManagerTest, FirstStartReadsEveryDefaultAndWritesNothing) {
  EXPECT_TRUE(DataManager::IsLevelLocked(2));
  EXPECT_TRUE(DataManager::IsLevelLocked(1));  // the catalogue, not the store, unlocks level 1
  EXPECT_EQ(DataManager::GetLevelStars(1), Stars::ZERO);
  EXPECT_EQ(DataManager::GetLevelScore(1), 0);
  // -1 marks a count that was never stored, which differs from a stored 0.
  EXPECT_EQ(DataManager::GetLivesIncrementCount(), -1);
  EXPECT_EQ(DataManager::GetTargetsBangCount(), -1);
  EXPECT_EQ(DataManager::GetTimePauseCount(), -1);
  EXPECT_FALSE(DataManager::GetMusicMuteValue());
  EXPECT_FALSE(DataManager::GetSFXMuteValue());
  EXPECT_FALSE(DataManager::GetLevelsCompletedValue());
  EXPECT_TRUE(DataManager::GetVibrationStatus());
  EXPECT_FALSE(DataManager::IsLessonTaught(DataManager::Lesson::SQUASH));
  EXPECT_FALSE(DataManager::IsLessonTaught(DataManager::Lesson::SPARE));
  EXPECT_FALSE(temp.fileExists());
  EXPECT_TRUE(temp.store().entries().empty());
}

TEST_F(DataManagerTest, EachWriteStoresItsPlainKeyAndValueAndIsSavedAtOnce) {
  // Writers store the number as given and leave range limits to the getters: a score of -250 is
  // stored as "-250", and a count of -1 as "-1". An unknown star value goes in as the -1 of the
  // enum conversion. Flags are stored as "1" or "0".
  const struct {
    std::function<void()> write;
    const char* key;
    const char* value;
  } cases[] = {
      {[] { DataManager::SaveLevelStars(12, Stars::THREE); }, "Swatfall-Level-12-Stars", "3"},
      {[] { DataManager::SaveLevelStars(4, static_cast<Stars>(7)); }, "Swatfall-Level-4-Stars", "-1"},
      {[] { DataManager::SaveLevelLockedStatus(1, true); }, "Swatfall-Level-1-isLocked", "1"},
      {[] { DataManager::SaveLevelLockedStatus(2, false); }, "Swatfall-Level-2-isLocked", "0"},
      {[] { DataManager::SaveLevelScore(3, -250); }, "Swatfall-Level-3-Score", "-250"},
      {[] { DataManager::SaveMusicMuteValue(1); }, "Swatfall--MusicMute", "1"},
      {[] { DataManager::SaveSFXMuteValue(0); }, "Swatfall--SFXMute", "0"},
      {[] { DataManager::SaveLevelsCompletedValue(1); }, "Swatfall--LevelsCompleted", "1"},
      {[] { DataManager::SaveVibrationStatus(false); }, "Swatfall--VibrationStatus", "0"},
      {[] { DataManager::SaveLivesIncrementCount(3); }, "Swatfall--LivesIncrementCount", "3"},
      {[] { DataManager::SaveTargetsBangCount(12345); }, "Swatfall--TargetsBangCount", "12345"},
      {[] { DataManager::SaveTimePauseCount(-1); }, "Swatfall--TimePauseCount", "-1"},
      {[] { DataManager::SaveLessonTaught(DataManager::Lesson::SQUASH); }, "Swatfall--TaughtSquash", "1"},
      {[] { DataManager::SaveLessonTaught(DataManager::Lesson::SPARE); }, "Swatfall--TaughtSpare", "1"},
  };
  for (const auto& c : cases) {
    c.write();
    // Read straight after the write, so a save put off until later fails here, before the restart.
    EXPECT_FALSE(temp.store().dirty()) << c.key << " was not saved";
    // Restarting in each turn makes the value come from the file rather than from memory, and also
    // shows that earlier rows do not disturb later ones.
    temp.Restart();
    EXPECT_EQ(temp.PlainValue(c.key), c.value) << c.key;
  }
  // Nothing readable reaches the file.
  std::ifstream in(temp.folder() / "prefs.json");
  std::stringstream text;
  text << in.rdbuf();
  // The keys in the table begin with "Swatfall", so finding that word would mean a key was written
  // unscrambled.
  EXPECT_EQ(text.str().find("Swatfall"), std::string::npos) << text.str();
  EXPECT_EQ(text.str().find("Level"), std::string::npos) << text.str();
}

// Each value differs from its default, so a lost write cannot pass unnoticed: the targets count is
// 0 where an absent one reads -1, and vibration is off where the default is on.
TEST_F(DataManagerTest, ValuesReadBackIdenticallyAfterARestart) {
  DataManager::SaveLevelStars(3, Stars::TWO);
  DataManager::SaveLevelLockedStatus(3, false);
  DataManager::SaveLevelScore(3, 4200);
  DataManager::SaveMusicMuteValue(1);
  DataManager::SaveSFXMuteValue(1);
  DataManager::SaveLevelsCompletedValue(1);
  DataManager::SaveVibrationStatus(false);
  DataManager::SaveLivesIncrementCount(2);
  DataManager::SaveTargetsBangCount(0);
  DataManager::SaveTimePauseCount(9);
  DataManager::SaveLessonTaught(DataManager::Lesson::SPARE);
  temp.Restart();
  EXPECT_TRUE(DataManager::IsLessonTaught(DataManager::Lesson::SPARE));
  EXPECT_FALSE(DataManager::IsLessonTaught(DataManager::Lesson::SQUASH)) << "each lesson has its own key";
  EXPECT_EQ(DataManager::GetLevelStars(3), Stars::TWO);
  EXPECT_FALSE(DataManager::IsLevelLocked(3));
  EXPECT_EQ(DataManager::GetLevelScore(3), 4200);
  EXPECT_TRUE(DataManager::GetMusicMuteValue());
  EXPECT_TRUE(DataManager::GetSFXMuteValue());
  EXPECT_TRUE(DataManager::GetLevelsCompletedValue());
  EXPECT_FALSE(DataManager::GetVibrationStatus());
  EXPECT_EQ(DataManager::GetLivesIncrementCount(), 2);
  EXPECT_EQ(DataManager::GetTargetsBangCount(), 0);
  EXPECT_EQ(DataManager::GetTimePauseCount(), 9);
}

TEST_F(DataManagerTest, StoredTextsReadByTheirValueForm) {
  // Two steps lie behind the zeros for counts. "abc", "4 2" and "2147483648" do not parse and give
  // 0, while "-7" and "-2147483648" parse and are then raised to 0. The score "1e3" is also 0, not
  // 1000, because exponents are not accepted.
  const StoredCase cases[] = {
      // Stars: exact text only.
      {"Swatfall-Level-1-Stars", "3", [] { return int(DataManager::GetLevelStars(1)); }, 3},
      {"Swatfall-Level-1-Stars", "1", [] { return int(DataManager::GetLevelStars(1)); }, 1},
      {"Swatfall-Level-1-Stars", "03", [] { return int(DataManager::GetLevelStars(1)); }, 0},
      {"Swatfall-Level-1-Stars", " 3", [] { return int(DataManager::GetLevelStars(1)); }, 0},
      {"Swatfall-Level-1-Stars", "-1", [] { return int(DataManager::GetLevelStars(1)); }, 0},
      {"Swatfall-Level-1-Stars", "4", [] { return int(DataManager::GetLevelStars(1)); }, 0},
      // Flags: true unless exactly "0".
      {"Swatfall-Level-2-isLocked", "0", [] { return int(DataManager::IsLevelLocked(2)); }, 0},
      {"Swatfall-Level-2-isLocked", "false", [] { return int(DataManager::IsLevelLocked(2)); }, 1},
      {"Swatfall-Level-2-isLocked", "00", [] { return int(DataManager::IsLevelLocked(2)); }, 1},
      {"Swatfall--MusicMute", "2", [] { return int(DataManager::GetMusicMuteValue()); }, 1},
      {"Swatfall--VibrationStatus", "0", [] { return int(DataManager::GetVibrationStatus()); }, 0},
      {"Swatfall--LevelsCompleted", "no", [] { return int(DataManager::GetLevelsCompletedValue()); }, 1},
      // Integers: white space and a sign allowed, anything else is 0 (not the absent -1).
      {"Swatfall--TimePauseCount", "abc", [] { return DataManager::GetTimePauseCount(); }, 0},
      {"Swatfall--TimePauseCount", " 42\t", [] { return DataManager::GetTimePauseCount(); }, 42},
      {"Swatfall--TimePauseCount", "+5", [] { return DataManager::GetTimePauseCount(); }, 5},
      {"Swatfall--TimePauseCount", "-7", [] { return DataManager::GetTimePauseCount(); }, 0},
      {"Swatfall--TimePauseCount", "4 2", [] { return DataManager::GetTimePauseCount(); }, 0},
      {"Swatfall--TimePauseCount", "2147483648", [] { return DataManager::GetTimePauseCount(); }, 0},
      {"Swatfall--TimePauseCount", "-2147483648", [] { return DataManager::GetTimePauseCount(); }, 0},
      {"Swatfall-Level-5-Score", "1e3", [] { return DataManager::GetLevelScore(5); }, 0},
  };
  for (const auto& c : cases) {
    // Goes around the writers, which would never produce texts such as "03" or "false".
    temp.SetPlain(c.key, c.plain);
    EXPECT_EQ(c.read(), c.expected) << c.key << " = \"" << c.plain << '"';
  }
}

// Edited or damaged values: a count below 0 would never be used up, one at the top would wrap
// when added to. Each reads as the nearest end of its range, with a warning naming the key.
TEST_F(DataManagerTest, ValuesOutsideTheirRangesReadClampedWithAWarningNamingTheKey) {
  // A stored count of -1 reads as 0, so it cannot be mistaken for an absent one. Stars are not
  // pulled to the nearest end: 7 gives 0, not 3, because only exact texts count.
  const StoredCase cases[] = {
      {"Swatfall--TargetsBangCount", "-5", [] { return DataManager::GetTargetsBangCount(); }, 0},
      {"Swatfall--LivesIncrementCount", "2147483647", [] { return DataManager::GetLivesIncrementCount(); },
       DataManager::kMaxBoosterCount},
      {"Swatfall--TimePauseCount", "-1", [] { return DataManager::GetTimePauseCount(); }, 0},
      {"Swatfall-Level-3-Score", "-40", [] { return DataManager::GetLevelScore(3); }, 0},
      {"Swatfall-Level-3-Score", "2147483647", [] { return DataManager::GetLevelScore(3); },
       DataManager::kMaxScore},
      {"Swatfall-Level-3-Stars", "7", [] { return int(DataManager::GetLevelStars(3)); }, 0},
      {"Swatfall-Level-3-Stars", "03", [] { return int(DataManager::GetLevelStars(3)); }, 0},
  };
  for (const auto& c : cases) {
    temp.SetPlain(c.key, c.plain);
    // A new capture for each row, opened after the value is planted, so a warning from an earlier
    // row cannot satisfy this one.
    LogCapture log;
    EXPECT_EQ(c.read(), c.expected) << c.key << " = \"" << c.plain << '"';
    // The warning quotes the key and the text as stored, for example "stored
    // Swatfall--TargetsBangCount is -5", and not the value that was returned.
    EXPECT_TRUE(log.Contains(LogLevel::Warning, std::string("stored ") + c.key + " is " + c.plain))
        << c.key << " = \"" << c.plain << '"';
  }
  temp.SetPlain("Swatfall--TimePauseCount", "12");
  LogCapture log;
  EXPECT_EQ(DataManager::GetTimePauseCount(), 12);
  EXPECT_TRUE(log.entries().empty()) << "a value in range says nothing";
}

// The failure value is not the absent value. A damaged flag reads as true, so a damaged music mute
// silences the music although an absent one does not, and a damaged count reads 0 instead of -1.
TEST_F(DataManagerTest, AValueThatDoesNotUnscrambleReadsItsFailureValueWithOneInfoLine) {
  const struct {
    const char* key;
    std::function<int()> read;
    int expected;
  } cases[] = {
      {"Swatfall-Level-2-isLocked", [] { return int(DataManager::IsLevelLocked(2)); }, 1},
      {"Swatfall--MusicMute", [] { return int(DataManager::GetMusicMuteValue()); }, 1},
      {"Swatfall--VibrationStatus", [] { return int(DataManager::GetVibrationStatus()); }, 1},
      {"Swatfall-Level-2-Score", [] { return DataManager::GetLevelScore(2); }, 0},
      {"Swatfall--LivesIncrementCount", [] { return DataManager::GetLivesIncrementCount(); }, 0},
      {"Swatfall-Level-2-Stars", [] { return int(DataManager::GetLevelStars(2)); }, 0},
  };
  for (const auto& c : cases) {
    // SetRaw stores the text without scrambling it, so the getter meets something it cannot turn
    // back.
    temp.SetRaw(c.key, "edited!");  // not Base64 once unscrambled
    LogCapture log;
    EXPECT_EQ(c.read(), c.expected) << c.key;
    // Exactly one line, so the failure value must not raise a range warning as well. ASSERT is
    // needed because the next line indexes the first entry.
    ASSERT_EQ(log.entries().size(), 1u) << c.key;
    EXPECT_EQ(log.entries()[0].level, LogLevel::Info) << c.key;
  }
}

// The reset needs a catalogue; three levels with progress and settings that must or must not go.
class ResetGameTest : public DataManagerTest {
 protected:
  // Stores values that differ from what a reset leaves behind, so each change can be seen. The
  // vibration and levels-completed flags and level 4 are there to show what the reset must not
  // touch.
  void SetUp() override {
    Engine::Application::SetPlaying(true);
    DataManager::SaveLevelStars(1, Stars::THREE);
    DataManager::SaveLevelScore(1, 900);
    DataManager::SaveLevelLockedStatus(2, false);
    DataManager::SaveLevelStars(2, Stars::ONE);
    DataManager::SaveLevelLockedStatus(3, false);
    DataManager::SaveLevelLockedStatus(4, false);  // beyond the catalogue
    DataManager::SaveVibrationStatus(false);
    DataManager::SaveLevelsCompletedValue(1);
    DataManager::SaveMusicMuteValue(1);
    DataManager::SaveSFXMuteValue(1);
    DataManager::SaveLivesIncrementCount(1);
    DataManager::SaveTargetsBangCount(2);
    // 0 rather than a positive number, so that a deleted count, which reads -1, can be told from
    // one that was merely set to zero.
    DataManager::SaveTimePauseCount(0);
    DataManager::SaveLessonTaught(DataManager::Lesson::SQUASH);
    DataManager::SaveLessonTaught(DataManager::Lesson::SPARE);
    rt.NewScene("Test");
    auto& go = rt.CreateObject("LevelsManager");
    // Kept inactive until the levels are filled in, so the component becomes active with all three
    // already present.
    go.SetActive(false);
    catalogue = &go.AddComponent<LevelsManager>();
    catalogue->levels.resize(3);
    go.SetActive(true);
  }
  // The playing flag is set through a static call and outlives the fixture, so it is put back for
  // the tests that follow.
  void TearDown() override { Engine::Application::SetPlaying(false); }

  // Built after the base's temp and destroyed before it, so the store is still there while the
  // runtime shuts down.
  Engine::Runtime rt{TestPaths::Data("/content")};
  // Does not own the component; the pointer must not be used once the object is destroyed.
  LevelsManager* catalogue = nullptr;
};

// The reset works in two ways: level entries are rewritten with starting values, while boosters,
// mutes and lessons are deleted so that they read their defaults again.
TEST_F(ResetGameTest, ResetsTheLevelsAndDeletesBoostersAndMutesAndSavesOnce) {
  LogCapture log;
  DataManager::ResetGame();
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Game data has been reset"));

  // IDs start at 1 and the vector at 0, so ID 1 belongs to levels[0]. That level alone is left
  // unlocked and marked as last reached.
  for (int ID = 1; ID <= 3; ++ID) {
    const std::string level = "Swatfall-Level-" + std::to_string(ID);
    // Looks at the stored text, because IsLevelLocked gives true both for a stored "1" and for a
    // missing key.
    EXPECT_EQ(temp.PlainValue(level + "-isLocked"), ID == 1 ? "0" : "1") << ID;
    EXPECT_EQ(temp.PlainValue(level + "-Score"), "0") << ID;
    EXPECT_EQ(temp.PlainValue(level + "-Stars"), "0") << ID;
    EXPECT_EQ(catalogue->levels[ID - 1].isLastRreached, ID == 1) << ID;
  }
  EXPECT_FALSE(DataManager::IsLevelLocked(1));
  EXPECT_TRUE(DataManager::IsLevelLocked(2));
  // -1 proves that the key is gone; a count reset to zero would read 0.
  EXPECT_EQ(DataManager::GetLivesIncrementCount(), -1);
  EXPECT_EQ(DataManager::GetTargetsBangCount(), -1);
  EXPECT_EQ(DataManager::GetTimePauseCount(), -1);
  EXPECT_FALSE(DataManager::GetMusicMuteValue());
  EXPECT_FALSE(DataManager::GetSFXMuteValue());
  EXPECT_FALSE(DataManager::IsLessonTaught(DataManager::Lesson::SQUASH)) << "a new player is taught again";
  EXPECT_FALSE(DataManager::IsLessonTaught(DataManager::Lesson::SPARE));
  // Left alone: the vibration and levels-completed flags and level keys beyond the catalogue.
  EXPECT_FALSE(DataManager::GetVibrationStatus());
  EXPECT_TRUE(DataManager::GetLevelsCompletedValue());
  // SetUp unlocked level 4, but the catalogue ends at 3, so the reset does not reach it.
  EXPECT_EQ(temp.PlainValue("Swatfall-Level-4-isLocked"), "0");

  // The deletions are saved at once too: a hard kill right after the reset (as a phone does to
  // a background game) must not bring the boosters and mute flags back.
  EXPECT_FALSE(temp.store().dirty());
  temp.Restart();
  EXPECT_EQ(DataManager::GetTimePauseCount(), -1);
  EXPECT_FALSE(DataManager::GetMusicMuteValue());
  EXPECT_FALSE(DataManager::GetSFXMuteValue());
  EXPECT_FALSE(DataManager::IsLessonTaught(DataManager::Lesson::SPARE));
  EXPECT_EQ(DataManager::GetLevelScore(1), 0);
  EXPECT_EQ(DataManager::GetLevelStars(2), Stars::ZERO);
}

// The missing catalogue must be noticed before anything is written or deleted: a reset that had
// begun would leave the pause count at -1 and level 1 without stars.
TEST_F(ResetGameTest, WithoutACatalogueIsAnErrorThatChangesNothing) {
  rt.DestroyImmediate(&catalogue->gameObject());
  EXPECT_THROW(DataManager::ResetGame(), std::runtime_error);
  EXPECT_EQ(DataManager::GetTimePauseCount(), 0);
  EXPECT_EQ(DataManager::GetLevelStars(1), Stars::THREE);
}

TEST_F(ResetGameTest, CollectedStarsSumTheStoredStarsOfTheCatalogueLevels) {
  DataManager::SaveLevelStars(3, Stars::TWO);
  DataManager::SaveLevelStars(4, Stars::THREE);  // no such level in the catalogue
  // Replaces the one star from SetUp. A stored "-1" reads as ZERO; added as a number it would make
  // the total 4 instead of 5.
  temp.SetPlain("Swatfall-Level-2-Stars", "-1");
  // Level 1 gives 3 from SetUp, level 2 gives 0 and level 3 gives 2. The three stars of level 4
  // are not counted, since the sum follows the catalogue.
  EXPECT_EQ(DataManager::GetCollectedStars(catalogue), 3 + 0 + 2);
  EXPECT_EQ(DataManager::GetCollectedStars(nullptr), 0);
}

TEST_F(ResetGameTest, StoreComponentIsSingleAndHandsOverTheVibrationSetting) {
  // Set to the opposite of the stored value, so a false after the frame can only have come from
  // the store.
  Game::Settings::vibrationEnabled = true;
  auto& first = rt.CreateObject("DataManager");
  auto& store = first.AddComponent<DataManager>();
  EXPECT_EQ(DataManager::instance.get(), &store);
  rt.Frame(1.0 / 60);
  EXPECT_FALSE(Game::Settings::vibrationEnabled);  // stored as off in SetUp

  // Turned on again so that a second handover, which would switch it off, can be seen.
  Game::Settings::vibrationEnabled = true;
  rt.NewScene("Next");
  auto& copy = rt.CreateObject("DataManager");
  copy.AddComponent<DataManager>();
  // The Ref tests false once its object is destroyed, whereas the plain reference must not be
  // touched after that.
  Engine::Ref<Engine::GameObject> copyRef(copy);
  rt.Frame(1.0 / 60);
  EXPECT_FALSE(copyRef);
  EXPECT_EQ(DataManager::instance.get(), &store);  // survived the scene change
  EXPECT_TRUE(Game::Settings::vibrationEnabled);   // the copy handed nothing over
}

}  // namespace
}  // namespace Swatfall::Utility
