// The level list is made from the catalogue: one tile a catalogue entry, in level order, and the
// content check refuses a list that holds tiles of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.hpp"
#include "engine/content/AssetDatabase.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/driver/DriverTestSupport.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Log.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/Level.hpp"
#include "game/ui/Levels.hpp"
#include "support/TestPaths.hpp"
#include "utility/CommonUtil.hpp"
#include "utility/LevelsManager.hpp"
#include "utility/StoreTestSupport.hpp"

namespace Swatfall::Game {
namespace {

using Utility::LevelsManager;

// The playing flag and Levels::lerpToLastReached are process-wide, so both are put back after each
// test. Open builds the runtime rather than SetUp, because a single test loads the scene over
// several catalogue sizes.
class LevelListTest : public testing::Test {
 protected:
  void SetUp() override {
    wasPlaying_ = Engine::Application::isPlaying();
    Engine::Application::SetPlaying(true);
    // With the flag off the list does not glide, so no scroll is under way when At reads a
    // position.
    Levels::lerpToLastReached = false;
  }
  void TearDown() override {
    // The runtime goes first, while the flags it ran under still hold.
    rt.reset();
    Levels::lerpToLastReached = true;
    Engine::Application::SetPlaying(wasPlaying_);
  }

  /// Opens the shipped Levels scene over a catalogue cut or stretched to `count` entries.
  void Open(int count) {
    // A failed ASSERT below ends Open only, and the calling test carries on with whatever was
    // built.
    rt = std::make_unique<Engine::Runtime>(TestPaths::Content());
    rt->AddSystem(std::make_unique<Engine::AnimationSystem>(*rt));
    std::string error;
    // The buttons are made from this template while the scene loads, so the count has to be
    // changed before LoadSceneNow.
    Engine::GameObject* catalogue = rt->assets().Template("LevelsManager", &error);
    ASSERT_NE(catalogue, nullptr) << error;
    auto& levels = catalogue->GetComponent<LevelsManager>()->levels;
    // This is a copy: a larger count repeats it for each added entry, and a smaller one drops
    // entries from the end. back() needs at least one shipped entry.
    const LevelsManager::Level last = levels.back();
    levels.resize(static_cast<size_t>(count), last);
    ASSERT_TRUE(rt->LoadSceneNow("Levels"));
    rt->Frame(1.0 / 60);
  }
  // Valid only after Open, and only until the next Open replaces the runtime.
  Engine::Transform& Content() { return *Levels::instance->levelsContent; }
  // Names come in sibling order and include the spare cells, which hold no level.
  std::vector<std::string> CellNames() {
    std::vector<std::string> names;
    for (size_t i = 0; i < Content().childCount(); ++i)
      names.push_back(Content().GetChild(i)->gameObject().name());
    return names;
  }
  // Returns a copy, so a position taken in one catalogue can be compared after the next Open. It
  // throws because ASSERT cannot be used in a function that returns a value.
  Engine::Vector3 At(int id) {
    const std::string name = "Level-" + Utility::CommonUtil::IntToString(id);
    Engine::GameObject* go = rt->Find(name);
    if (!go) throw std::runtime_error("no " + name);
    return go->transform().position();
  }

  // Declared ahead of rt, so the store folder and the log capture exist before a runtime does and
  // outlast it.
  UtilityTest::TempStore temp;
  Engine::LogCapture log;
  std::unique_ptr<Engine::Runtime> rt;

 private:
  bool wasPlaying_ = false;
};

// Rows run from the top (the last levels) down to level 1 at the bottom left; a short top row
// keeps its levels at the left. The list grows by a row without moving level 1.
TEST_F(LevelListTest, OneTileACatalogueEntryInLevelOrder) {
  Open(30);
  // Thirty entries fill exactly ten rows. This position and the height below are the baseline for
  // the other sizes.
  const Engine::Vector3 first = At(1);
  const float height30 = static_cast<Engine::RectTransform&>(Content()).sizeDelta().y;
  const struct {
    int count;
    // Only as many cells as are given here get compared. With 31 entries the top row holds level
    // 31 and two spares, and the next row starts at 28.
    std::vector<std::string> top;  // the first cells of the list
  } cases[] = {
      {30, {"Cell-28", "Cell-29", "Cell-30", "Cell-25"}},
      {31, {"Cell-31", "Cell-Spare", "Cell-Spare", "Cell-28"}},
      {32, {"Cell-31", "Cell-32", "Cell-Spare", "Cell-28"}},
      {45, {"Cell-43", "Cell-44", "Cell-45", "Cell-40"}},
      {1, {"Cell-01", "Cell-Spare", "Cell-Spare"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    log.Clear();
    Open(c.count);
    const auto& levels = Levels::instance->levels;
    // Fatal, since the loop below indexes the list by id.
    ASSERT_EQ(levels.size(), static_cast<size_t>(c.count));
    for (int id = 1; id <= c.count; ++id) {
      ASSERT_TRUE(levels[id - 1]);
      EXPECT_EQ(levels[id - 1]->name(), "Level-" + Utility::CommonUtil::IntToString(id));
      EXPECT_EQ(levels[id - 1]->GetComponent<Level>()->ID, id);
      EXPECT_EQ(levels[id - 1]->GetComponent<Level>()->numberText->text(), std::to_string(id));
    }
    std::vector<std::string> names = CellNames();
    // Cuts the names to the compared length; a list that is too short gets empty names and fails
    // the comparison.
    names.resize(c.top.size());
    EXPECT_EQ(names, c.top);
    // Rounds up to whole rows: 30 gives 32 / 3 = 10, 31 gives 33 / 3 = 11, and 1 gives 1.
    const int rows = (c.count + 2) / 3;
    EXPECT_EQ(Content().childCount(), static_cast<size_t>(rows * 3));
    // A list shorter than its viewport is held at the top by the scroll view instead.
    if (rows >= 4) {
      EXPECT_NEAR(At(1).y, first.y, 1e-3f) << "level 1 stays where the list starts";
    }
    EXPECT_NEAR(At(1).x, first.x, 1e-3f);
    // Each row is 340 high: 31 entries add one row to the ten of the baseline, and 45 entries add
    // five, or 1700.
    EXPECT_NEAR(static_cast<Engine::RectTransform&>(Content()).sizeDelta().y, height30 + (rows - 10) * 340.0f,
                0.01f);
    if (c.count > 3) {
      // Finds the first level of the top row: 32 - 31 % 3 = 31, and 45 - 44 % 3 = 43.
      EXPECT_NEAR(At(c.count - (c.count - 1) % 3).x, At(1).x, 1e-3f) << "the top row starts at the left";
      // Three levels back is the same column one row lower, which exists only above three entries.
      EXPECT_GT(At(c.count).y, At(c.count - 3).y);
    }
    EXPECT_FALSE(log.Contains(Engine::LogLevel::Error, "")) << "the list matches the catalogue";
  }
}

// A content folder of one list scene and its templates, checked as --check-content does.
class LevelListRulesTest : public testing::Test {
 protected:
  void Write(const std::string& name, const std::string& text) { dir.Write(name, text); }
  // Each check gets a new runtime, so a scene file rewritten by the next case is read afresh. Full
  // checks are switched on before the scene is built, as the errors are collected during
  // BuildScene.
  Engine::ContentErrors Check() {
    Engine::Runtime runtime(dir.path);
    runtime.assets().SetFullChecks(true);
    Engine::ContentErrors errors;
    runtime.assets().BuildScene("List", errors);
    return errors;
  }
  static std::string Joined(const Engine::ContentErrors& errors) {
    std::string out;
    for (const auto& e : errors) out += e.ToString() + "\n";
    return out;
  }

  DriverTestSupport::TempDir dir{"level_list_rules"};
};

TEST_F(LevelListRulesTest, AListWithTilesOfItsOwnOrWithoutATileTemplateIsRefused) {
  // The Level component sits on a child of the cell, while the plain template below has none
  // anywhere.
  Write("templates/tile.json", R"({"name": "Cell", "rect": {}, "children": [{"name": "Level", "rect": {},
        "components": [{"type": "Level"}]}]})");
  Write("templates/plain.json", R"({"name": "Cell", "rect": {}})");
  // The catalogue has no levels, hence the "with 0 levels" in the expected message.
  Write("templates/LevelsManager.json",
        R"({"name": "LevelsManager", "components": [{"type": "LevelsManager"}]})");
  const std::string authored = R"([{"name": "Cell-01", "rect": {}, "children": [
        {"name": "Level-01", "rect": {}, "components": [{"type": "Level"}]}]}])";
  const struct {
    const char* what;
    // The text carries its own trailing comma because levelsContent follows it in the object; left
    // empty, the JSON stays valid.
    std::string tile;  // the levelTile field, or nothing
    std::string children;
    // An empty list means the scene has to pass without an error.
    std::vector<std::string> faults;  // each a piece of one error, in order
  } cases[] = {
      {"made from the catalogue", R"("levelTile": {"template": "tile"},)", "[]", {}},
      {"tiles of its own",
       R"("levelTile": {"template": "tile"},)",
       authored,
       {"scenes/List.json: /objects/0/components/0/levelsContent: the level list \"Content\" holds 1 "
        "authored "
        "level button (\"Level-01\"), but its buttons are made from the catalogue "
        "templates/LevelsManager.json "
        "(with 0 levels)"}},
      {"a tile without a Level",
       R"("levelTile": {"template": "plain"},)",
       "[]",
       {"/objects/0/components/0/levelTile: the tile template \"Cell\" has no Level component"}},
      {"no tile template",
       "",
       "[]",
       {"/objects/0/components/0/levelTile: the level list needs the tile template"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Levels is the first object and its component the first one, which gives the
    // /objects/0/components/0 path in the errors.
    Write("scenes/List.json", R"({"objects": [{"name": "Levels", "components": [{"type": "Levels", )" +
                                  c.tile +
                                  R"( "levelsContent": {"ref": "Content"}}]}, {"name": "Content", "rect": {},
          "children": )" + c.children +
                                  "}]}");
    const Engine::ContentErrors errors = Check();
    // Fatal, because the loop below reads errors by the index of the expected faults.
    ASSERT_EQ(errors.size(), c.faults.size()) << Joined(errors);
    for (size_t i = 0; i < c.faults.size(); ++i)
      EXPECT_NE(errors[i].ToString().find(c.faults[i]), std::string::npos) << errors[i].ToString();
  }
}

}  // namespace
}  // namespace Swatfall::Game
