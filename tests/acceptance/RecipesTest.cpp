// The doc's recipes (docs/ARCHITECTURE.md, "How to add") followed step by step in a copy of the
// content: a new creature kind (a wasp), a level after the shipped ones that wants it, and a new scene. The
// copy checks as content OK, the level shows on the level list and the bot wins it, and the scene loads with
// the objects every scene shares.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>

#include "acceptance/GameProcess.hpp"
#include "engine/content/AssetDatabase.hpp"
#include "engine/driver/DriverTestSupport.hpp"
#include "support/TestPaths.hpp"

namespace {

using namespace DriverTestSupport;
namespace fs = std::filesystem;

std::string Read(const fs::path& file) {
  std::stringstream s;
  s << std::ifstream(file).rdbuf();
  return s.str();
}

void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::trunc) << text;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  return std::regex_replace(text, std::regex(from), to);
}

class Recipes : public testing::Test {
 protected:
  void SetUp() override { fs::copy(TestPaths::Content(), content, fs::copy_options::recursive); }

  // A creature, steps 1 to 4: pictures, animation, template, the README tables.
  void AddWasp() {
    for (const char* frame : {"_0", "_1", "_squashed"})
      Write(
          content / "sprites" / (std::string("wasp") + frame + ".svg"),
          Replaced(Read(content / "sprites" / (std::string("bee") + frame + ".svg")), "#ffcc2e", "#ff8a1f"));
    Write(content / "animations/creature_wasp.json",
          Replaced(Read(content / "animations/creature_bee.json"), "bee_", "wasp_"));
    std::string wasp = Read(content / "templates/creatures/bee.json");
    wasp = Replaced(wasp, "\"Bee\"", "\"Wasp\"");
    wasp = Replaced(wasp, "creature_bee", "creature_wasp");
    Write(content / "templates/creatures/wasp.json", Replaced(wasp, "\"bee_", "\"wasp_"));
    std::ofstream(content / "templates/README.md", std::ios::app) << "\n| `wasp` | `Wasp` | FLY |\n";
    std::ofstream(content / "sprites/README.md", std::ios::app)
        << "\n| wasp | `wasp_0/1/squashed.svg` | 160x160 | orange and black stripes | as bee | 0, +5 |\n";
  }

  // A level, step 1: an entry at the end of the catalogue; the list needs nothing more.
  /// The shipped catalogue's levels; the recipe's level comes after them.
  int shipped = 0;
  void AddLevel() {
    const fs::path file = content / "templates/LevelsManager.json";
    Engine::json catalogue;
    std::string error;
    ASSERT_TRUE(Engine::AssetDatabase::ReadJson(file, catalogue, &error)) << error;
    auto& levels = catalogue["components"][0]["levels"];
    shipped = static_cast<int>(levels.size());
    ASSERT_GE(shipped, 3);
    levels.push_back(Engine::json::parse(R"({
      "targets": [{"count": 4, "pathObject": {"template": "creatures/wasp"}}],
      "paths": [{"value": {"template": "paths/loop_middle"},
                 "pathObjects": [{"template": "creatures/wasp"}, {"template": "creatures/wasp"},
                                 {"template": "creatures/ant"}]}],
      "starsTimePeriod": 20, "lives": 5, "randomMode": false})"));
    Write(file, catalogue.dump(1));
  }

  // A scene, step 1: the shared objects with this scene's own colour, and its own canvas.
  void AddCreditsScene() {
    Write(content / "scenes/Credits.json", R"({"objects": [
      {"template": "scene/shared", "unpack": true, "overrides": {
        "Main Camera": {"Camera": {"backgroundColor": "#3d7fc1"}}
      }},
      {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas", "sortingLayerName": "UI"}],
       "children": [{"name": "Title", "rect": {"sizeDelta": [800, 200]},
                     "components": [{"type": "Text", "text": "Made by us", "fontSize": 80}]}]}
    ]})");
  }

  RunResult Game(const std::vector<std::string>& args) {
    std::vector<std::string> all{"--headless", "--content", content.string(), "--data-dir",
                                 (dir.path / "data").string()};
    all.insert(all.end(), args.begin(), args.end());
    return GameProcess::Run(dir.path, all);
  }
  RunResult Script(const std::string& scene, const std::string& steps) {
    const fs::path script = dir.Write("script.json", steps);
    return Game({"--scene", scene, "--script", script.string()});
  }

  TempDir dir{"recipes"};
  fs::path content = dir.path / "content";
};

TEST_F(Recipes, ACreatureALevelAndASceneAddedByTheDocCheckAndPlay) {
  AddWasp();
  AddLevel();
  AddCreditsScene();

  RunResult check = Game({"--check-content"});
  EXPECT_EQ(check.status, 0) << check.err;
  EXPECT_EQ(check.out, "content OK\n");

  // The list made its tile after the shipped ones.
  const int added = shipped + 1;
  char number[16];
  std::snprintf(number, sizeof number, "%02d", added);
  const std::string tile = std::string("Canvas/LevelList/Content/Cell-") + number + "/Level-" + number;
  RunResult list = Script("Levels", R"([{"frames": 2}, {"dump": ")" + tile + R"("}])");
  ASSERT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(GameProcess::Field(list, tile, "Level", 0, "ID"), added);
  EXPECT_TRUE(list.Logs("Number of levels").empty()) << list.out;

  // The level plays, and its wasps are what the bot squashes to win.
  RunResult play = Game({"--level", std::to_string(added), "--bot"});
  ASSERT_EQ(play.status, 0) << play.err;
  ASSERT_EQ(play.events.size(), 1u) << play.out;
  EXPECT_EQ(play.events[0]["level"], added);
  EXPECT_EQ(play.events[0]["result"], "won") << play.events[0].dump();

  // The scene loads with the shared objects, and its back key leads to the title screen.
  RunResult credits = Script("Credits", R"([{"frames": 2}, {"dump": "UIEvents"}, {"dump": "Main Camera"},
                                            {"key": "back"}, {"wait": 2}])");
  ASSERT_EQ(credits.status, 0) << credits.err;
  const Engine::json colour = GameProcess::Field(credits, "Main Camera", "Camera", 0, "backgroundColor");
  ASSERT_TRUE(colour.is_array()) << colour;
  EXPECT_NEAR(colour[0].get<double>(), 0x3d / 255.0, 1e-3) << "the scene's own override of the shared camera";
  EXPECT_NEAR(colour[2].get<double>(), 0xc1 / 255.0, 1e-3);
  const auto scenes = credits.Named("scene");
  ASSERT_FALSE(scenes.empty());
  EXPECT_EQ(scenes.front()["name"], "Credits");
  EXPECT_EQ(scenes.back()["name"], "Main") << credits.out;
}

}  // namespace
