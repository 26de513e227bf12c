/*
 * Checks that a starter component creates copies of its listed templates when it wakes, skips
 * empty entries with a warning, and creates nothing for a name that already exists. Two tests
 * cross or inspect the persistent scene, where the created managers live on while ordinary scenes
 * are replaced. The authored level list is also followed from the scene content into the
 * catalogue, where stored progress takes precedence over authored progress.
 */
#include <gtest/gtest.h>

#include "engine/content/AssetDatabase.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Log.hpp"
#include "support/TestPaths.hpp"
#include "utility/DataManager.hpp"
#include "utility/LevelsManager.hpp"
#include "utility/SingletonManager.hpp"
#include "utility/StoreTestSupport.hpp"
#include "utility/TemplatesManager.hpp"

namespace Swatfall::Utility {
namespace {

using Engine::GameObject;
using Engine::LogCapture;
using Engine::LogLevel;

constexpr const char* kWarning = "Undefined value is found in SingletonManager component";

class SingletonManagerTest : public testing::Test {
 protected:
  // The level catalogue registers itself and loads only while the game is playing, so the flag
  // must be on before a scene is loaded.
  void SetUp() override { Engine::Application::SetPlaying(true); }
  void TearDown() override { Engine::Application::SetPlaying(false); }

  int CountNamed(const std::string& name) {
    int n = 0;
    rt.ForEachObject([&](GameObject& go) { n += go.name() == name; });
    return n;
  }

  // Declared before the runtime, so a store is current for as long as the runtime's objects exist.
  UtilityTest::TempStore temp;
  Engine::Runtime rt{TestPaths::Data("/utility-content")};
};

TEST_F(SingletonManagerTest, CreatesEachPersistentObjectOnceAcrossSceneLoads) {
  LogCapture log;
  ASSERT_TRUE(rt.LoadSceneNow("First"));
  EXPECT_EQ(log.Count(LogLevel::Warning, kWarning), 1);  // the empty entry, skipped
  rt.Frame(1.0 / 60);
  ASSERT_TRUE(LevelsManager::instance);
  ASSERT_TRUE(DataManager::instance);
  ASSERT_TRUE(TemplatesManager::instance);
  // The addresses are kept because a name check alone would not notice that a manager had been
  // replaced by a new one of the same name.
  const LevelsManager* catalogue = LevelsManager::instance.get();
  const TemplatesManager* holder = TemplatesManager::instance.get();

  // Cleared so that the zero counts below speak for the second load alone.
  log.Clear();
  ASSERT_TRUE(rt.LoadSceneNow("Second"));
  // The spare holder of the second scene is given frames to disappear before objects are counted.
  rt.Frame(1.0 / 60);
  rt.Frame(1.0 / 60);
  EXPECT_EQ(log.Count(LogLevel::Warning, kWarning), 0);
  // A second catalogue would log its own loading even if it were removed afterwards. Zero messages
  // therefore show that none was created at all.
  EXPECT_EQ(log.Count(LogLevel::Info, "Loading data of the levels"), 0);
  for (const char* name : {"LevelsManager", "DataManager", "TemplatesManager"}) {
    EXPECT_EQ(CountNamed(name), 1) << name;
    GameObject* go = rt.Find(name);
    ASSERT_NE(go, nullptr) << name;
    EXPECT_EQ(go->scene(), &rt.persistentScene()) << name;
  }
  EXPECT_EQ(LevelsManager::instance.get(), catalogue);
  // The holder placed in the second scene gave way to the first one.
  EXPECT_EQ(CountNamed("SpareTemplates"), 0);
  EXPECT_EQ(TemplatesManager::instance.get(), holder);
  EXPECT_EQ(rt.FindObjectsOfType<TemplatesManager>().size(), 1u);
}

TEST_F(SingletonManagerTest, CopiesCarryTheTemplateNameAndRotationAtTheOrigin) {
  ASSERT_TRUE(rt.LoadSceneNow("First"));
  GameObject* go = rt.Find("LevelsManager");
  ASSERT_NE(go, nullptr);
  // The copy must bear the template's exact name, because an existing object is recognised by
  // name; a changed name would lead to a duplicate at the next scene load.
  EXPECT_EQ(go->name(), "LevelsManager");
  EXPECT_EQ(go->transform().position(), (Engine::Vector3{0, 0, 0}));
  EXPECT_FLOAT_EQ(go->transform().eulerAngles().z, 30.0f);
}

TEST_F(SingletonManagerTest, TheAuthoredLevelListLoadsIntoTheCatalogue) {
  ASSERT_TRUE(rt.LoadSceneNow("First"));
  ASSERT_TRUE(LevelsManager::instance);
  const auto& levels = LevelsManager::instance->levels;
  // The sizes are asserted rather than expected, since the indexing that follows would be out of
  // range on a shorter list.
  ASSERT_EQ(levels.size(), 2u);
  const LevelsManager::Level& first = levels[0];
  ASSERT_EQ(first.targets.size(), 1u);
  EXPECT_EQ(first.targets[0].count, 5);
  ASSERT_TRUE(first.targets[0].pathObject);
  EXPECT_EQ(first.targets[0].pathObject->name(), "Ant");
  ASSERT_EQ(first.paths.size(), 1u);
  ASSERT_TRUE(first.paths[0].value);
  EXPECT_EQ(first.paths[0].value->name(), "Line");
  EXPECT_EQ(first.paths[0].pathObjects.size(), 2u);
  EXPECT_EQ(first.starsTimePeriod, 20);
  EXPECT_EQ(first.lives, 5);
  EXPECT_FALSE(first.randomMode);
  // Progress comes from the (empty) store, whatever was authored.
  EXPECT_EQ(levels[1].ID, 2);
  EXPECT_EQ(levels[1].starsNumber, LevelsManager::Level::StarsNumber::ZERO);
  // The store holds no flag for level 2, so it loads as locked, while level 1 is open and, having
  // no stars, is the last reached.
  EXPECT_TRUE(levels[1].isLocked);
  EXPECT_TRUE(first.isLastRreached);
  EXPECT_EQ(levels[1].lives, 3);  // defaults where nothing is authored
  EXPECT_EQ(levels[1].starsTimePeriod, 30);
  EXPECT_TRUE(levels[1].randomMode);
}

TEST_F(SingletonManagerTest, EmptyEntriesWarnAndTheRestAreCreated) {
  rt.NewScene("Test");
  auto& go = rt.CreateObject("Starter");
  // The entries are read on activation, so the list has to be filled while the object is inactive.
  go.SetActive(false);
  auto& starter = go.AddComponent<SingletonManager>();
  std::string error;
  GameObject* mark = rt.assets().Template("ui/mark", &error);
  GameObject* ant = rt.assets().Template("creatures/ant", &error);
  ASSERT_TRUE(mark && ant) << error;
  // One empty entry sits between two templates, which shows that the loop carries on after a
  // warning. Two empty entries give two warnings.
  starter.values = {mark, nullptr, ant, nullptr};
  LogCapture log;
  go.SetActive(true);
  EXPECT_EQ(log.Count(LogLevel::Warning, kWarning), 2);
  EXPECT_EQ(CountNamed("Mark"), 1);
  EXPECT_EQ(CountNamed("Ant"), 1);
  // An object of that name already there: nothing new.
  starter.InstantiateValues();
  EXPECT_EQ(CountNamed("Mark"), 1);
  EXPECT_EQ(CountNamed("Ant"), 1);
}

}  // namespace
}  // namespace Swatfall::Utility
