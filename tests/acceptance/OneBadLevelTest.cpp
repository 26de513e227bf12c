// One level the rules refuse costs that level, not the game: on a copy of the shipped content
// whose level 2 has no lives, the checker still refuses the copy, while the game starts, its
// level list shuts level 2's tile and says so, the log says why, and level 1 plays as before.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "acceptance/GameProcess.hpp"
#include "engine/driver/DriverTestSupport.hpp"
#include "support/TestPaths.hpp"

namespace {

using namespace DriverTestSupport;

constexpr const char* kTile2 = "Canvas/LevelList/Content/Cell-02/Level-02";

// The shipped content with the second level's "lives" set to 0.
fs::path ContentWithABadLevelTwo(const TempDir& dir) {
  // A copy, since the catalogue is about to be edited. It stays inside the test's temporary
  // folder, and the caller gets its path for both runs.
  const fs::path content = dir.path / "content";
  fs::copy(TestPaths::Content(), content, fs::copy_options::recursive);
  const fs::path catalogue = content / "templates/LevelsManager.json";
  std::string text = GameProcess::Slurp(catalogue);
  const std::regex lives(R"("lives": \d+)");
  // The iterator starts on the first "lives" entry, so one step on is the second level's, index 1
  // in the catalogue. Its position refers to the text as searched and is of no use once the
  // replacement has changed the length.
  auto second = std::next(std::sregex_iterator(text.begin(), text.end(), lives));
  // EXPECT and not ASSERT, because a fatal assertion returns without a value and this function
  // must return the path.
  EXPECT_NE(second, std::sregex_iterator());
  text.replace(static_cast<size_t>(second->position()), static_cast<size_t>(second->length()),
               R"("lives": 0)");
  // The temporary stream closes here, so the file is complete before either process opens it.
  std::ofstream(catalogue, std::ios::trunc) << text;
  return content;
}

// Goes on to a later dump of the same path if an earlier one lacks the component. The pointer
// refers into `dumps`, which must stay alive while it is used.
const json* Fields(const std::vector<json>& dumps, const std::string& path, const std::string& type) {
  for (const auto& e : dumps)
    if (e["path"] == path)
      for (const auto& c : e["components"])
        if (c["type"] == type) return &c["fields"];
  return nullptr;
}

TEST(OneBadLevel, CostsThatLevelWhileTheRestPlays) {
  TempDir dir("one_bad_level");
  const fs::path content = ContentWithABadLevelTwo(dir);
  // The part of the message that both reports share: the checker puts file and component in front
  // of it, the game's log puts "Level 2 cannot be started: ". Index 1 counts from zero, so it
  // means level 2.
  const std::string fault = "/levels/1/lives: expected lives from 1 to 1000, got 0";

  // The same content is judged twice: the checker must refuse it with status 2, while the game run
  // below must end with 0.
  RunResult check = GameProcess::Run(dir.path, {"--check-content", "--content", content.string()});
  EXPECT_EQ(check.status, 2);
  EXPECT_NE(check.err.find("templates/LevelsManager.json: /components/0" + fault), std::string::npos)
      << check.err;

  // The tile's button is shut, so the script asks for level 2 through a direct UIEvents call,
  // which brings about the second refusal in the log. Level 1 is then opened by ordinary taps,
  // showing that the refused request did not block the list.
  const std::string tile = kTile2;
  fs::path script = dir.Write("script.json", R"([
    {"wait": 0.6},
    {"tap": "Canvas/PlayButton"},
    {"wait": 1.5},
    {"dump": ")" + tile + R"("},
    {"dump": ")" + tile + R"(/Button"},
    {"dump": ")" + tile + R"(/Unavailable"},
    {"call": "UIEvents", "method": "ShowPlayConfirmDialog", "arg": 2},
    {"wait": 0.5},
    {"tap": "Canvas/LevelList/Content/Cell-01/Level-01/Button"},
    {"wait": 0.5},
    {"tap": "Canvas/PlayConfirmDialog/PlayButton"},
    {"wait": 1.0},
    {"bot": true}
  ])");
  RunResult r = GameProcess::Run(dir.path, {"--headless", "--content", content.string(), "--data-dir",
                                            (dir.path / "data").string(), "--script", script.string()});
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  // The whole message must match, and at error level, so the count takes in only this refusal with
  // this reason.
  int refusals = 0;
  for (const auto& e : r.Named("log"))
    if (e["level"] == "error" && e["message"] == "Level 2 cannot be started: " + fault) ++refusals;
  EXPECT_EQ(refusals, 2) << "once as the catalogue loads, once when it is asked for\n" << r.out;

  const std::vector<json> dumps = r.Named("dump");
  const json* level = Fields(dumps, tile, "Level");
  ASSERT_NE(level, nullptr) << r.out;
  EXPECT_EQ((*level)["isUnavailable"], true);
  const json* button = Fields(dumps, tile + "/Button", "Button");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ((*button)["interactable"], false);
  // Starts as false so that a missing dump counts as not shown. The comparison with true is made
  // first and its result assigned.
  bool noteShown = false;
  for (const auto& e : dumps)
    if (e["path"] == tile + "/Unavailable") noteShown = e["activeInHierarchy"] == true;
  EXPECT_TRUE(noteShown);

  // Exactly one bot run, won on level 1: the bad neighbour has not kept a sound level from being
  // played to its end.
  const auto bots = r.Named("bot");
  ASSERT_EQ(bots.size(), 1u) << r.out;
  EXPECT_EQ(bots[0]["result"], "won");
  EXPECT_EQ(bots[0]["level"], 1);
}

}  // namespace
