/*
 * Checks how a level catalogue numbers its records, loads stored progress, finds the current
 * level, sums stars and resets, against a real preference store in a temporary folder. Progress is
 * put into the store first, through DataManager or as plain entries, and then MakeCatalogue
 * activates a catalogue, which loads it. The tests compare the records in memory with the entries
 * in the store. The playing flag, the selected level number and LevelsManager::instance are global
 * state, so a test that needs a second catalogue has to deal with the first one.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Log.hpp"
#include "support/TestPaths.hpp"
#include "utility/DataManager.hpp"
#include "utility/LevelsManager.hpp"
#include "utility/StoreTestSupport.hpp"

namespace Swatfall::Utility {
namespace {

using Engine::LogCapture;
using Engine::LogLevel;
using Level = LevelsManager::Level;
using Stars = Level::StarsNumber;
using UtilityTest::TempStore;

class LevelsManagerTest : public testing::Test {
 protected:
  void SetUp() override {
    // The playing flag and the selected number are static and outlive a test, so they are set here
    // and put back in TearDown.
    Engine::Application::SetPlaying(true);
    Level::SelectedLevelID = 0;
    rt.NewScene("Test");
  }
  void TearDown() override {
    Engine::Application::SetPlaying(false);
    Level::SelectedLevelID = 0;
  }

  /// A catalogue of `count` default records created the way a scene creates one: every field
  /// set before it wakes.
  LevelsManager& MakeCatalogue(int count, bool testMode = false) {
    auto& go = rt.CreateObject("LevelsManager");
    go.SetActive(false);
    auto& catalogue = go.AddComponent<LevelsManager>();
    catalogue.levels.resize(static_cast<size_t>(count));
    for (Level& level : catalogue.levels) level.ID = 7;  // authored numbers are overwritten
    catalogue.testMode = testMode;
    // Loading runs inside this call, without a frame. The list size and testMode must therefore be
    // final by now, and callers can read the loaded records at once.
    go.SetActive(true);
    return catalogue;
  }
  /// The next start of the game: a new store on the same folder and a fresh catalogue.
  LevelsManager& Restart(int count) {
    // Reopening the folder drops whatever was not saved, so progress seen after a restart proves
    // that it reached the file.
    temp.Restart();
    rt.NewScene("Restarted");
    // The old catalogue outlives the scene change and would remain the instance, so it is
    // destroyed by hand. The instance must be set here, because it is dereferenced without a
    // check.
    rt.DestroyImmediate(&LevelsManager::instance->gameObject());
    return MakeCatalogue(count);
  }

  static std::vector<int> Unlocked(const LevelsManager& c) {
    std::vector<int> ids;
    for (const Level& l : c.levels)
      if (!l.isLocked) ids.push_back(l.ID);
    return ids;
  }
  static std::vector<int> LastReached(const LevelsManager& c) {
    std::vector<int> ids;
    for (const Level& l : c.levels)
      if (l.isLastRreached) ids.push_back(l.ID);
    return ids;
  }

  // Declared before the runtime, so the store is opened first and is still current while the
  // runtime and its objects are torn down.
  TempStore temp;
  Engine::Runtime rt{TestPaths::Data("/content")};
};

TEST_F(LevelsManagerTest, FirstStartUnlocksLevelOneAndMarksItLastReachedWithoutWriting) {
  LogCapture log;
  LevelsManager& catalogue = MakeCatalogue(4);
  EXPECT_EQ(log.Count(LogLevel::Info, "Loading data of the levels"), 1);
  EXPECT_EQ(LevelsManager::instance.get(), &catalogue);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(catalogue.levels[i].ID, static_cast<int>(i) + 1);
    EXPECT_EQ(catalogue.levels[i].starsNumber, Stars::ZERO);
    EXPECT_EQ(catalogue.levels[i].score, 0);
  }
  EXPECT_EQ(Unlocked(catalogue), std::vector<int>{1});
  EXPECT_EQ(LastReached(catalogue), std::vector<int>{1});
  // The unlock of level 1 exists in memory only: loading leaves neither an entry nor a file
  // behind.
  EXPECT_TRUE(temp.store().entries().empty());
  EXPECT_FALSE(temp.fileExists());
}

// Level 1 has a stored stars key and an unlocked successor, so it drops out. Level 2 is unlocked
// and has no stars key, which makes it the last reached one.
TEST_F(LevelsManagerTest, AWinOfLevelOneIsSeenAfterARestart) {
  MakeCatalogue(4);
  // What the win of level 1 stores.
  DataManager::SaveLevelScore(1, 1500);
  DataManager::SaveLevelStars(1, Stars::TWO);
  DataManager::SaveLevelLockedStatus(2, false);

  LevelsManager& catalogue = Restart(4);
  EXPECT_EQ(Unlocked(catalogue), (std::vector<int>{1, 2}));
  EXPECT_EQ(LastReached(catalogue), std::vector<int>{2});
  EXPECT_EQ(catalogue.levels[0].score, 1500);
  EXPECT_EQ(catalogue.levels[0].starsNumber, Stars::TWO);
}

// Level 1 is unlocked in all six cases although none stores its flag. The cases tell two
// situations apart: where the next level's flag is stored and loads as locked, an unlocked level
// is marked even if it has stars, as in the last case. Where the next level has no flag, a stars
// key rules the level out, as in the third case, whatever the key's value.
TEST_F(LevelsManagerTest, LastReachedFollowsTheStoredProgress) {
  const struct {
    const char* name;
    int count;
    std::vector<std::pair<std::string, std::string>> stored;  // plain key suffix after "Swatfall-Level-"
    std::vector<int> unlocked, lastReached;
  } cases[] = {
      {"last level won: its successor's unlock has no record",
       3,
       {{"1-Stars", "3"},
        {"2-isLocked", "0"},
        {"2-Stars", "1"},
        {"3-isLocked", "0"},
        {"3-Stars", "2"},
        {"4-isLocked", "0"}},
       {1, 2, 3},
       {}},
      {"no order enforced: level 5 unlocked behind locked ones",
       5,
       {{"2-isLocked", "1"}, {"3-isLocked", "1"}, {"4-isLocked", "1"}, {"5-isLocked", "0"}},
       {1, 5},
       {1}},
      {"won but successor not stored: level 1 has stars, so none", 3, {{"1-Stars", "1"}}, {1}, {}},
      {"stars key counts even when it reads ZERO", 3, {{"1-Stars", "0"}}, {1}, {}},
      {"first match wins when two qualify",
       4,
       {{"2-isLocked", "1"}, {"3-isLocked", "0"}, {"4-isLocked", "1"}},
       {1, 3},
       {1}},
      {"unreadable locked flag loads as locked", 3, {{"1-Stars", "1"}, {"2-isLocked", "yes"}}, {1}, {1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The store is shared by the cases, so each starts from an empty one, and its entries must be
    // in place before MakeCatalogue loads them.
    temp.store().DeleteAll();
    for (const auto& [suffix, value] : c.stored) temp.SetPlain("Swatfall-Level-" + suffix, value);
    temp.store().Save();
    // The first pass has no instance yet. Later passes remove the catalogue of the case before,
    // which would otherwise stay the instance.
    if (LevelsManager::instance) rt.DestroyImmediate(&LevelsManager::instance->gameObject());
    LevelsManager& catalogue = MakeCatalogue(c.count);
    EXPECT_EQ(Unlocked(catalogue), c.unlocked);
    EXPECT_EQ(LastReached(catalogue), c.lastReached);
  }
}

TEST_F(LevelsManagerTest, TestModeUnlocksEverythingMarksNothingAndWritesNothing) {
  // A stored lock on level 2 makes the test meaningful: test mode has to override it in memory and
  // still leave the entry as it was.
  DataManager::SaveLevelLockedStatus(2, true);
  // Taken by value, since a reference would compare the store with itself below.
  const auto before = temp.store().entries();
  LevelsManager& catalogue = MakeCatalogue(3, /*testMode=*/true);
  EXPECT_EQ(Unlocked(catalogue), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(LastReached(catalogue).empty());
  EXPECT_EQ(temp.store().entries(), before);
}

TEST_F(LevelsManagerTest, NothingLoadsWhileTheSceneIsBeingAuthored) {
  // SetUp turned playing on, so it has to go off before the catalogue is activated. The instance
  // then stays empty and the authored number 7 is kept.
  Engine::Application::SetPlaying(false);
  LogCapture log;
  LevelsManager& catalogue = MakeCatalogue(2);
  EXPECT_FALSE(LevelsManager::instance);
  EXPECT_EQ(catalogue.levels[0].ID, 7);
  EXPECT_TRUE(log.entries().empty());
}

TEST_F(LevelsManagerTest, CurrentLevelIsTheSelectedNumberWhenInRange) {
  LevelsManager& catalogue = MakeCatalogue(3);
  // The selected number counts from one, so 3 finds index 2, and 0 means that nothing is selected.
  // INT_MIN is included because subtracting one from it overflows, so the range has to be checked
  // before the number becomes an index.
  const struct {
    int selected;
    int index;  // -1: nothing
  } cases[] = {{0, -1}, {1, 0}, {3, 2}, {4, -1}, {-1, -1}, {INT_MIN, -1}, {INT_MAX, -1}};
  for (const auto& c : cases) {
    Level::SelectedLevelID = c.selected;
    Level* expected = c.index < 0 ? nullptr : &catalogue.levels[static_cast<size_t>(c.index)];
    EXPECT_EQ(catalogue.GetCurrentLevel(), expected) << c.selected;
  }
  // Number 1 found a record a moment ago; with an empty list the same number is out of range.
  catalogue.levels.clear();
  Level::SelectedLevelID = 1;
  EXPECT_EQ(catalogue.GetCurrentLevel(), nullptr);
}

// The stars are set on the records and not stored, so the sum 1 + 3 + 0 + 0 = 4 can only come from
// memory.
TEST_F(LevelsManagerTest, CollectedStarsSumTheRecordsInMemory) {
  LevelsManager& catalogue = MakeCatalogue(4);
  catalogue.levels[0].starsNumber = Stars::ONE;
  catalogue.levels[1].starsNumber = Stars::THREE;
  catalogue.levels[2].starsNumber = Stars::ZERO;
  catalogue.levels[3].starsNumber = static_cast<Stars>(7);  // outside the enumeration counts 0
  EXPECT_EQ(catalogue.GetCollectedStars(), 4);
}

TEST_F(LevelsManagerTest, ResetStoresNineEntriesForThreeLevelsAndMarksLevelOne) {
  LevelsManager& catalogue = MakeCatalogue(3);
  // Each record starts from values that differ from the reset state in at least two fields, so a
  // record that the reset skipped would show.
  for (Level& level : catalogue.levels) {
    level.isLocked = false;
    level.isLastRreached = level.ID == 3;
    level.score = 50;
    level.starsNumber = Stars::TWO;
  }
  catalogue.ResetLevels();
  // Three keys for each of three levels. Loading from an empty store wrote nothing, so all nine
  // come from the reset.
  EXPECT_EQ(temp.store().entries().size(), 9u);
  // The reset saves by itself; no change is left waiting for a later save.
  EXPECT_FALSE(temp.store().dirty());
  for (int ID = 1; ID <= 3; ++ID) {
    const std::string level = "Swatfall-Level-" + std::to_string(ID);
    EXPECT_EQ(temp.PlainValue(level + "-isLocked"), ID == 1 ? "0" : "1");
    EXPECT_EQ(temp.PlainValue(level + "-Score"), "0");
    EXPECT_EQ(temp.PlainValue(level + "-Stars"), "0");
    const Level& record = catalogue.levels[static_cast<size_t>(ID - 1)];
    EXPECT_EQ(record.isLocked, ID != 1);
    EXPECT_EQ(record.isLastRreached, ID == 1);
    EXPECT_EQ(record.score, 0);
    EXPECT_EQ(record.starsNumber, Stars::ZERO);
  }
}

TEST_F(LevelsManagerTest, ALaterCatalogueLoadsOnceMoreAndIsThenGone) {
  LevelsManager& first = MakeCatalogue(2);
  rt.Frame(1.0 / 60);
  rt.NewScene("Second");  // the first catalogue survives: it moved to the persistent scene
  ASSERT_EQ(LevelsManager::instance.get(), &first);

  LogCapture log;
  LevelsManager& second = MakeCatalogue(5);
  // The reference above dangles once the object is destroyed, while a Ref turns empty and can
  // still be tested after the frame.
  Engine::Ref<LevelsManager> secondRef(second);
  EXPECT_EQ(log.Count(LogLevel::Info, "Loading data of the levels"), 1);
  EXPECT_EQ(second.levels[4].ID, 5);  // it loaded its own list
  rt.Frame(1.0 / 60);
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(LevelsManager::instance.get(), &first);
}

}  // namespace
}  // namespace Swatfall::Utility
