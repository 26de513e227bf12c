// A fresh install through the real executable: "Main" -> "Levels" -> the play-confirm dialog of
// level 1 -> "Game", the bot wins, and back on "Levels" level 2 is unlocked and highlighted.
#include <gtest/gtest.h>

#include <fstream>

#include "acceptance/GameProcess.hpp"
#include "engine/driver/DriverTestSupport.hpp"
#include "support/TestPaths.hpp"

namespace {

using namespace DriverTestSupport;

/// Runs swatfall headless with `args` (no shell) on a fresh data folder, capturing both streams.
RunResult RunGame(const TempDir& dir, std::vector<std::string> args) {
  // The caller's arguments follow the fixed ones. The data folder lies inside the test's own
  // temporary folder, so no progress from an earlier run can unlock a level.
  std::vector<std::string> all{"--headless", "--content", TestPaths::Content(), "--data-dir",
                               (dir.path / "data").string()};
  all.insert(all.end(), args.begin(), args.end());
  return GameProcess::Run(dir.path, all);
}

/// The first dump of `path`; null when there is none.
const json* Dump(const std::vector<json>& dumps, const std::string& path) {
  // The result points into `dumps`, so the vector must outlive it; a temporary must not be passed.
  // For a path dumped twice this gives only the earlier dump.
  for (const auto& e : dumps)
    if (e["path"] == path) return &e;
  return nullptr;
}

// A null dump is passed through as null, so Fields(Dump(...)) can be chained and one null check
// covers both a missing dump and a missing component.
const json* Fields(const json* dump, const std::string& type) {
  if (!dump) return nullptr;
  for (const auto& c : (*dump)["components"])
    if (c["type"] == type) return &c["fields"];
  return nullptr;
}

// Paths of the tiles themselves; the script and the checks add "/Button" or "/HighLight" to reach
// their children.
constexpr const char* kLevel1 = "Canvas/LevelList/Content/Cell-01/Level-01";
constexpr const char* kLevel2 = "Canvas/LevelList/Content/Cell-02/Level-02";

// One run covers the whole trip. Level 2's button is dumped before level 1 is started and again
// after the win, so the unlocking is seen as a change and not just as a final state.
TEST(LevelsFlow, AFreshStartWinsLevelOneAndComesBackToLevelTwoHighlighted) {
  TempDir dir("levels_flow");
  const std::string l1 = kLevel1, l2 = kLevel2;
  // The waits give each screen or dialog time to open before the next step touches it. Dropping
  // one can send a tap to an object that is not there yet.
  fs::path script = dir.Write("script.json", R"([
    {"wait": 0.6},
    {"tap": "Canvas/PlayButton"},
    {"wait": 1.5},
    {"dump": ")" + l2 + R"(/Button"},
    {"tap": ")" + l1 + R"(/Button"},
    {"wait": 0.5},
    {"dump": "Canvas/PlayConfirmDialog/Title/Text"},
    {"tap": "Canvas/PlayConfirmDialog/PlayButton"},
    {"wait": 1.0},
    {"bot": true},
    {"wait": 2.5},
    {"tap": "Canvas/WinDialog/BackButton"},
    {"wait": 2.0},
    {"dump": ")" + l2 + R"("},
    {"dump": ")" + l2 + R"(/Button"},
    {"dump": ")" + l2 + R"(/HighLight"},
    {"dump": "Canvas/LevelList/Content/Cell-02/YouHere"}
  ])");
  RunResult r = RunGame(dir, {"--script", script.string()});
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  EXPECT_TRUE(r.Named("error").empty()) << r.out;

  // The exact list also rules out extra loads: a scene loaded twice, or a detour through "Main"
  // after the win, would fail here.
  std::vector<std::string> scenes;
  for (const auto& e : r.Named("scene")) scenes.push_back(e["name"]);
  EXPECT_EQ(scenes, (std::vector<std::string>{"Main", "Levels", "Game", "Levels"}));
  const auto bots = r.Named("bot");
  // Asserted, not expected, because the next lines index the first entry.
  ASSERT_EQ(bots.size(), 1u);
  EXPECT_EQ(bots[0]["result"], "won");
  EXPECT_EQ(bots[0]["level"], 1);

  // The dumps come in script order: level 2 before the win, then after it.
  const std::vector<json> dumps = r.Named("dump");
  // Dump() would return the earlier entry both times, so the two dumps of the button are collected
  // by hand: tiles[0] is before the win, tiles[1] after it.
  std::vector<const json*> tiles;
  for (const auto& e : dumps)
    if (e["path"] == l2 + "/Button") tiles.push_back(&e);
  ASSERT_EQ(tiles.size(), 2u);
  EXPECT_EQ((*Fields(tiles[0], "Button"))["interactable"], false);
  // The Image's "sprite" field is an object whose own "sprite" entry holds the name, hence the
  // doubled key.
  EXPECT_EQ((*Fields(tiles[0], "Image"))["sprite"]["sprite"], "level_button_locked");
  EXPECT_EQ((*Fields(tiles[1], "Button"))["interactable"], true);
  EXPECT_EQ((*Fields(tiles[1], "Image"))["sprite"]["sprite"], "level_button");

  const json* title = Fields(Dump(dumps, "Canvas/PlayConfirmDialog/Title/Text"), "Text");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ((*title)["text"], "LEVEL 01");
  const json* level2 = Fields(Dump(dumps, l2), "Level");
  ASSERT_NE(level2, nullptr);
  EXPECT_EQ((*level2)["isLocked"], false);
  EXPECT_EQ((*level2)["ID"], 2);
  EXPECT_NE(Dump(dumps, l2 + "/HighLight"), nullptr);
  const json* marker = Dump(dumps, "Canvas/LevelList/Content/Cell-02/YouHere");
  ASSERT_NE(marker, nullptr);
  // The marker must sit 0.88 above the tile's own y, to within 0.001. The second dump can be
  // dereferenced unchecked because level2, read from the same dump, was found not null above.
  EXPECT_NEAR((*marker)["position"][1].get<double>() - (*Dump(dumps, l2))["position"][1].get<double>(), 0.88,
              1e-3);
}

}  // namespace
