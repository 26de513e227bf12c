// The game's own content run by the real executable: the title screen, the way to the level
// list and back through the fading loader, and the exit dialog on the back key.
#include <gtest/gtest.h>

#include <fstream>

#include "acceptance/GameProcess.hpp"
#include "engine/driver/DriverTestSupport.hpp"
#include "support/TestPaths.hpp"

namespace {

using namespace DriverTestSupport;

/// Runs swatfall with `args` (no shell) on a fresh data folder, capturing both streams.
RunResult RunGame(const TempDir& dir, std::vector<std::string> args) {
  std::vector<std::string> all{"--content", TestPaths::Content(), "--data-dir", (dir.path / "data").string()};
  all.insert(all.end(), args.begin(), args.end());
  return GameProcess::Run(dir.path, all);
}

/// Position of the first event named `event` (the event count when there is none).
size_t IndexOf(const RunResult& r, const std::string& event) {
  for (size_t i = 0; i < r.events.size(); ++i)
    if (r.events[i].value("event", "") == event) return i;
  return r.events.size();
}

std::vector<std::string> SceneNames(const RunResult& r) {
  std::vector<std::string> names;
  for (const auto& e : r.Named("scene")) names.push_back(e["name"]);
  return names;
}

const json* ComponentOf(const json& dump, const std::string& type) {
  for (const auto& c : dump["components"])
    if (c["type"] == type) return &c;
  return nullptr;
}

TEST(Backbone, TheContentChecksClean) {
  TempDir dir("backbone_check");
  RunResult r = RunGame(dir, {"--check-content"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
}

// Main -> PLAY -> Levels -> back button -> Main -> back key -> exit dialog -> No -> back key ->
// Yes quits. Each scene change goes through the loader, so it takes the click, one frame and a
// third of a second of fade before the "scene" event.
TEST(Backbone, MenuRoundTripAndExitDialog) {
  TempDir dir("backbone_run");
  fs::path shot = dir.path / "dialog.png";
  fs::path script = dir.Write("script.json", R"([
    {"wait": 0.6},
    {"find": "SceneLoader"},
    {"tap": "Canvas/PlayButton"},
    {"wait": 1},
    {"dump": "SceneLoader"},
    {"tap": "Canvas/BackButton"},
    {"wait": 1},
    {"find": "AudioSources"},
    {"find": "SceneLoader"},
    {"key": "back"},
    {"wait": 0.5},
    {"dump": "Canvas/ExitConfirmDialog"},
    {"dump": "Canvas/BlackArea"},
    {"screenshot": ")" + shot.string() + R"("},
    {"tap": "Canvas/ExitConfirmDialog/NoButton"},
    {"wait": 0.5},
    {"dump": "Canvas/ExitConfirmDialog"},
    {"dump": "Canvas/BlackArea"},
    {"key": "back"},
    {"wait": 0.5},
    {"tap": "Canvas/ExitConfirmDialog/YesButton"},
    {"wait": 1},
    {"dump": "never reached: the game has quit"}
  ])");
  RunResult r = RunGame(dir, {"--headless", "--script", script.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.Named("error").empty()) << r.out;
  for (const auto& e : r.Named("log"))
    EXPECT_EQ(e["level"], "info") << "the menus run without warnings or errors: " << e.dump();

  EXPECT_EQ(SceneNames(r), (std::vector<std::string>{"Main", "Levels", "Main"}));

  // The first Levels event comes after the PLAY tap and within the second waited for.
  auto scenes = r.Named("scene");
  ASSERT_EQ(scenes.size(), 3u);
  EXPECT_GT(scenes[1]["time"].get<double>(), 0.6 + 0.3);
  EXPECT_LT(scenes[1]["time"].get<double>(), 0.6 + 1.0);

  // The loader was made once, by the first scene, and survived both loads; after a fade-out
  // it switches itself off.
  auto finds = r.Named("find");
  ASSERT_EQ(finds.size(), 3u);
  EXPECT_EQ(finds[0]["objects"].size(), 1u);
  EXPECT_EQ(finds[1]["objects"].size(), 1u) << "one sound player after returning to Main";
  EXPECT_EQ(finds[2]["objects"].size(), 1u) << "one loader after returning to Main";
  EXPECT_FALSE(finds[0]["objects"][0]["activeSelf"].get<bool>()) << "the first fade-out has ended";

  auto dumps = r.Named("dump");
  ASSERT_EQ(dumps.size(), 5u);
  EXPECT_FALSE(dumps[0]["activeSelf"].get<bool>()) << "the loader is off once Levels has faded in";

  const json& open = dumps[1];
  EXPECT_TRUE(open["activeSelf"].get<bool>());
  const json* dialog = ComponentOf(open, "Dialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE((*dialog)["fields"]["visible"].get<bool>());
  EXPECT_NEAR(open["localScale"][0].get<double>(), 1.0, 1e-3) << "the opening animation has settled";
  EXPECT_TRUE(dumps[2]["activeSelf"].get<bool>()) << "the overlay is behind the open dialog";

  EXPECT_FALSE(dumps[3]["activeSelf"].get<bool>()) << "No closes the dialog once its animation ends";
  EXPECT_FALSE(dumps[4]["activeSelf"].get<bool>());

  EXPECT_EQ(r.Logs("Exit Confirm Dialog : No button clicked").size(), 1u);
  EXPECT_EQ(r.Logs("Exit Confirm Dialog : Yes button clicked").size(), 1u);
  EXPECT_LT(IndexOf(r, "screenshot"), IndexOf(r, "quit"));
  EXPECT_EQ(r.Named("quit").size(), 1u);
  EXPECT_GT(fs::file_size(shot), 0u);
}

TEST(Backbone, BackKeyOnLevelsReturnsToMain) {
  TempDir dir("backbone_levels");
  fs::path script = dir.Write("script.json", R"([
    {"wait": 0.5},
    {"key": "back"},
    {"wait": 1},
    {"dump": "Canvas/ExitConfirmDialog"}
  ])");
  RunResult r = RunGame(dir, {"--headless", "--scene", "Levels", "--script", script.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(SceneNames(r), (std::vector<std::string>{"Levels", "Main"}));
  auto dumps = r.Named("dump");
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_FALSE(dumps[0]["activeSelf"].get<bool>()) << "Main's dialogs start hidden";
}

}  // namespace
