// The picture of a level: read from the shipped content as the game reads it, drawn as SVG, and
// the command's refusals.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/driver/App.hpp"
#include "engine/driver/DriverTestSupport.hpp"
#include "game/paths/LevelPicture.hpp"
#include "support/TestPaths.hpp"

namespace Swatfall::Game {
namespace {

// Steps on by one character after a match, so overlapping matches count too: "aa" is found twice
// in "aaa".
size_t Count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// Level 1: 6 ants; LoopMiddle sends ant, ant, ladybug and EdgeBottomArc ant, ladybug.
TEST(LevelPicture, ReadsTheLevelsPathsCreaturesAndFloor) {
  LevelPicture p;
  std::string error;
  ASSERT_TRUE(ReadLevelPicture(TestPaths::Content(), 1, p, &error)) << error;
  EXPECT_EQ(p.level, 1);
  ASSERT_EQ(p.targets.size(), 1u);
  EXPECT_EQ(p.targets[0].creature, "Ant");
  EXPECT_EQ(p.targets[0].count, 6);
  // Asserted before indexing, as an EXPECT would let the test run on into a missing element.
  ASSERT_EQ(p.curves.size(), 2u);
  const LevelPicture::Curve& loop = p.curves[0];
  EXPECT_EQ(loop.name, "LoopMiddle");
  EXPECT_EQ(loop.wave, 3);
  // The wave of three holds two kinds, so repeated entries are merged into one share per creature:
  // ant twice, ladybug once.
  ASSERT_EQ(loop.shares.size(), 2u);
  EXPECT_EQ(loop.shares[0].creature, "Ant");
  EXPECT_EQ(loop.shares[0].count, 2);
  // A share is wanted when its creature is among the level's targets; here that is the ant alone.
  EXPECT_TRUE(loop.shares[0].wanted);
  EXPECT_EQ(loop.shares[1].creature, "Ladybug");
  EXPECT_FALSE(loop.shares[1].wanted);
  // The polyline the path builds: from its first way point (-7, -2) to its last (7, -3).
  ASSERT_GT(loop.points.size(), 11u);
  EXPECT_NEAR(loop.points.front().x, -7.0f, 1e-3f);
  EXPECT_NEAR(loop.points.front().y, -2.0f, 1e-3f);
  EXPECT_NEAR(loop.points.back().x, 7.0f, 0.05f);
  EXPECT_NEAR(loop.points.back().y, -3.0f, 0.05f);
  EXPECT_EQ(p.floor.filename(), "ground.svg");
  LevelPicture deck;
  ASSERT_TRUE(ReadLevelPicture(TestPaths::Content(), 31, deck, &error)) << error;
  EXPECT_EQ(deck.floor.filename(), "ground_deck.svg") << "a level with a floor of its own is drawn on it";

  const std::string svg = LevelPictureSvg(p);
  // rfind with position 0 can match only at the very start, so this tests the prefix.
  EXPECT_EQ(svg.rfind("<svg", 0), 0u);
  EXPECT_EQ(Count(svg, "<polyline"), 4u) << "each curve with its outline";
  EXPECT_NE(svg.find("Wanted: 6 Ant"), std::string::npos);
  // 2 of 3 is 66.7 %, shown rounded as 67; the ladybug's 33.3 % becomes 33.
  EXPECT_NE(svg.find("Ant  2 of 3 (67 %)  wanted"), std::string::npos);
  EXPECT_NE(svg.find("Ladybug  1 of 3 (33 %)"), std::string::npos);
  EXPECT_GT(Count(svg, "rotate("), 4u) << "direction marks along the curves";
  EXPECT_NE(svg.find("viewBox=\"0 0 1125 2000\""), std::string::npos) << "the floor drawn in";
}

// Level 1 spawns its waves as listed; a later level draws each wave's order from the seed.
TEST(LevelPicture, SaysWhichPathsSpawnInASeededOrder) {
  std::vector<bool> shuffled;
  for (int level : {1, 10}) {
    LevelPicture p;
    std::string error;
    ASSERT_TRUE(ReadLevelPicture(TestPaths::Content(), level, p, &error)) << error;
    bool any = false;
    for (const auto& c : p.curves) any = any || c.shuffled;
    shuffled.push_back(any);
    // The sentence must appear exactly when some path is shuffled, so a missing note and a
    // needless one both fail.
    EXPECT_EQ(LevelPictureSvg(p).find("each wave in a seeded order") != std::string::npos, any) << level;
  }
  // Pins the flags themselves, as the comparison in the loop would also hold if they were wrong
  // but matched the picture.
  EXPECT_EQ(shuffled, (std::vector<bool>{false, true}));
}

TEST(LevelPicture, TheCommandWritesTheFileOrSaysWhyNot) {
  DriverTestSupport::TempDir dir("level_picture");
  const std::string file = (dir.path / "level.svg").string();
  const std::string content = TestPaths::Content();
  const struct {
    std::vector<std::string> args;
    int status;
    const char* error;
  } cases[] = {
      {{"--draw-level", "2", "--out", file}, 0, ""},
      {{"--draw-level", "0", "--out", file},
       2,
       "--draw-level 0: level 0 is not in the catalogue (levels 1 to"},
      {{"--draw-level", "2"}, 2, "--draw-level needs --out FILE.svg"},
      {{"--draw-level", "2", "--out", (dir.path / "level.png").string()}, 2, "the picture is written as SVG"},
      {{"--draw-level", "2", "--out", (dir.path / "no" / "such" / "level.svg").string()}, 2, "cannot write"},
  };
  // The level 0 case names the same file as the first, so its refusal must leave the Level 2
  // picture in place for the check after the loop.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    // The first argument stands for the program name, as in argv.
    std::vector<std::string> args{"swatfall", "--content", content};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::ostringstream out, err;
    EXPECT_EQ(Engine::RunApp(args, out, err), c.status) << err.str();
    EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
  }
  std::stringstream written;
  // The temporary stream lives until the end of this statement, long enough to be copied. A
  // missing file leaves the text empty and the search below fails.
  written << std::ifstream(file).rdbuf();
  EXPECT_NE(written.str().find("Level 2"), std::string::npos);
}

}  // namespace
}  // namespace Swatfall::Game
