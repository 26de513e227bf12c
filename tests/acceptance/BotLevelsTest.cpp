// The bot on the real game: it wins levels 1 and 2 from a fresh install, each run printing one
// result line, and a restart of the game on the same data folder shows what the wins stored.
#include <gtest/gtest.h>

#include <fstream>

#include "acceptance/GameProcess.hpp"
#include "engine/driver/DriverTestSupport.hpp"
#include "support/TestPaths.hpp"

namespace {

using namespace DriverTestSupport;

/// Runs swatfall headless with `args` (no shell) on `data`, capturing both streams.
RunResult RunGame(const TempDir& io, const fs::path& data, std::vector<std::string> args) {
  std::vector<std::string> all{"--headless", "--content", TestPaths::Content(), "--data-dir", data.string()};
  all.insert(all.end(), args.begin(), args.end());
  return GameProcess::Run(io.path, all);
}

bool GameSceneExists() {
  std::error_code ec;
  return fs::exists(fs::path(TestPaths::Content()) / "scenes" / "Game.json", ec);
}

/// Stars as a number, whether the dump writes the enumeration's name or its value.
int StarsOf(const json& v) {
  if (v.is_number_integer()) return v.get<int>();
  const std::string names[] = {"ZERO", "ONE", "TWO", "THREE"};
  for (int i = 0; i < 4; ++i)
    if (v == names[i]) return i;
  return -1;
}

TEST(BotCommandLine, MisuseIsRefusedWithTheReason) {
  struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"--bot"}, "--bot, --reaction and --mistakes need --level N"},
      {{"--level", "1", "--reaction", "0.2"}, "--reaction and --mistakes only apply with --bot"},
      {{"--level", "1", "--bot", "--mistakes", "2"}, "--mistakes 2: mistakes must be a chance from 0 to 1"},
      {{"--level", "0", "--bot"}, "--level 0: level 0 is not in the catalogue"},
  };
  for (const auto& c : cases) {
    TempDir io("bot_usage");
    RunResult r = RunGame(io, io.path / "data", c.args);
    EXPECT_EQ(r.status, 2) << c.error;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
}

TEST(BotLevels, WinsLevelsOneAndTwoAndARestartShowsTheWins) {
  if (!GameSceneExists()) GTEST_SKIP() << "content/scenes/Game.json is not there yet";
  TempDir io("bot_levels");
  const fs::path data = io.path / "data";
  json lines[2];
  for (int level = 1; level <= 2; ++level) {
    RunResult r = RunGame(io, data, {"--level", std::to_string(level), "--bot"});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(r.events.size(), 1u) << "one line and nothing else on stdout:\n" << r.out;
    const json& line = r.events[0];
    EXPECT_EQ(line["event"], "bot");
    EXPECT_EQ(line["level"], level);
    EXPECT_EQ(line["result"], "won") << line.dump();
    EXPECT_GE(line["stars"].get<int>(), 1) << line.dump();
    EXPECT_GT(line["taps"].get<int>(), 0);
    lines[level - 1] = line;
  }

  // A restart: the title screen's catalogue reads what the two wins stored.
  fs::path script = io.Write("restart.json", R"([{"frames": 2}, {"find": "LevelsManager"}, {"quit": true}])");
  RunResult r = RunGame(io, data, {"--script", script.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  auto finds = r.Named("find");
  ASSERT_EQ(finds.size(), 1u) << r.out;
  ASSERT_EQ(finds[0]["objects"].size(), 1u) << "one catalogue";
  const json* levels = nullptr;
  for (const auto& c : finds[0]["objects"][0]["components"])
    if (c["type"] == "LevelsManager") levels = &c["fields"]["levels"];
  ASSERT_TRUE(levels && levels->size() >= 4) << r.out;
  for (int i = 0; i < 2; ++i) {
    const json& record = (*levels)[i];
    EXPECT_EQ(record["score"], lines[i]["score"]) << "level " << i + 1;
    EXPECT_EQ(StarsOf(record["starsNumber"]), lines[i]["stars"].get<int>()) << "level " << i + 1;
    EXPECT_EQ(record["isLocked"], false) << "level " << i + 1;
  }
  EXPECT_EQ((*levels)[2]["isLocked"], false) << "winning level 2 unlocks level 3";
  EXPECT_EQ((*levels)[3]["isLocked"], true) << "level 4 stays locked";
}

}  // namespace
