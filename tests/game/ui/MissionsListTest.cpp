/*
 * Checks the missions screen by loading its scene and comparing the entries under the list's
 * content object with the level catalogue and the stored progress. A test first seeds the store,
 * then calls Open(), which starts a runtime on that store and finds the list; seeding has to come
 * first because the list is built from the store during opening. After that the small lookup
 * helpers read titles, sprites and counters by child path.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/MissionsList.hpp"
#include "support/TestPaths.hpp"
#include "utility/CommonUtil.hpp"
#include "utility/LevelsManager.hpp"
#include "utility/StoreTestSupport.hpp"

namespace Swatfall::Game {
namespace {

using Utility::LevelsManager;

/// The authored "Missions" scene with the real catalogue over a store in a temporary folder.
class MissionsListTest : public testing::Test {
 protected:
  // The playing flag is static and outlives a test, so its old value is kept here and put back in
  // TearDown.
  void SetUp() override {
    wasPlaying_ = Engine::Application::isPlaying();
    Engine::Application::SetPlaying(true);
  }
  void TearDown() override {
    rt.reset();
    Engine::Application::SetPlaying(wasPlaying_);
  }
  // Returns void because the ASSERT macros leave a function with a plain return.
  void Open() {
    rt = std::make_unique<Engine::Runtime>(TestPaths::Content());
    ASSERT_TRUE(rt->LoadSceneNow("Missions"));
    rt->Frame(1.0 / 60);
    list = rt->FindObjectOfType<MissionsList>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(LevelsManager::instance);
    ASSERT_GE(LevelsManager::instance->levels.size(), 2u);
  }
  // Throws instead of asserting, since a function returning a reference cannot use ASSERT;
  // GoogleTest reports the exception as a failed test.
  Engine::Transform& Entry(int id) {
    Engine::Transform* e = list->content->Find("Level-" + Utility::CommonUtil::IntToString(id));
    if (!e) throw std::runtime_error("no entry for level " + std::to_string(id));
    return *e;
  }
  // The path is relative to t and must lead to a child with a Text, as both lookups are
  // dereferenced directly.
  static std::string TextOf(Engine::Transform& t, const char* path) {
    return t.Find(path)->GetComponent<Engine::Text>()->text();
  }
  static std::shared_ptr<Engine::Sprite> SpriteOf(Engine::Transform& t, const char* path) {
    return t.Find(path)->GetComponent<Engine::Image>()->sprite;
  }

  // Declared before rt, so the store and the log capture outlive the runtime.
  UtilityTest::TempStore temp;
  Engine::LogCapture log;
  std::unique_ptr<Engine::Runtime> rt;
  MissionsList* list = nullptr;

 private:
  bool wasPlaying_ = false;
};

TEST_F(MissionsListTest, EveryLevelShowsItsTargetsCountsStarsAndLock) {
  // Level 1 gets two stars and level 2 is unlocked. Level 3 has nothing stored and must show its
  // lock, while level 1 must be open without a stored lock value.
  temp.SetPlain("Swatfall-Level-1-Stars", "2");
  temp.SetPlain("Swatfall-Level-2-isLocked", "0");
  Open();
  const auto& levels = LevelsManager::instance->levels;
  EXPECT_EQ(list->content->childCount(), levels.size());

  Engine::Transform& first = Entry(1);
  EXPECT_EQ(TextOf(first, "Title"), "LEVEL 01");
  EXPECT_EQ(SpriteOf(first, "Stars/StarOne"), list->starOn);
  EXPECT_EQ(SpriteOf(first, "Stars/StarTwo"), list->starOn);
  EXPECT_EQ(SpriteOf(first, "Stars/StarThree"), list->starOff);
  EXPECT_FALSE(first.Find("Locked")->gameObject().activeSelf());
  EXPECT_FALSE(Entry(2).Find("Locked")->gameObject().activeSelf());
  EXPECT_TRUE(Entry(3).Find("Locked")->gameObject().activeSelf());
  // Unlocking stores no stars, so even the first star of level 2 is off.
  EXPECT_EQ(SpriteOf(Entry(2), "Stars/StarOne"), list->starOff);

  for (const auto& level : levels) {
    SCOPED_TRACE("level " + std::to_string(level.ID));
    Engine::Transform& targets = *Entry(level.ID).Find("Targets");
    // An ASSERT, because the loop below uses the target index to fetch children.
    ASSERT_EQ(targets.childCount(), level.targets.size());
    for (size_t i = 0; i < level.targets.size(); ++i) {
      Engine::Transform& item = *targets.GetChild(i);
      const Engine::GameObject& creature = *level.targets[i].pathObject;
      EXPECT_EQ(item.gameObject().name(), creature.name());
      EXPECT_EQ(SpriteOf(item, "Picture"), creature.GetComponent<Engine::SpriteRenderer>()->sprite());
      EXPECT_EQ(TextOf(item, "Counter/Text"), std::to_string(level.targets[i].count));
    }
  }
  EXPECT_FALSE(log.Contains(Engine::LogLevel::Error, ""));
}

TEST_F(MissionsListTest, BuildingAgainReplacesTheEntries) {
  Open();
  const size_t count = list->content->childCount();
  // Opening has already built the list once, so entries left over from that would raise the count
  // above the first one.
  list->Build();
  EXPECT_EQ(list->content->childCount(), count);
  EXPECT_EQ(TextOf(Entry(1), "Title"), "LEVEL 01");
}

}  // namespace
}  // namespace Swatfall::Game
