// What the player hears for each play event, through the real game with every started sound in
// the trace: a wrong squash buzzes instead of splatting, the boosters answer (the extra life
// with the locked thud when the lives are full), and the menus and the play screen each have
// their own tune, handed over at each scene change.
#include <gtest/gtest.h>

#include "acceptance/GameRun.hpp"
#include "engine/core/Transform.hpp"

namespace {

using namespace GameRun;

bool AnyDestroy(const std::vector<std::string>& clips) {
  for (const auto& c : clips)
    if (c.starts_with("destroy_")) return true;
  return false;
}
bool Has(const std::vector<std::string>& clips, const std::string& clip) {
  return std::find(clips.begin(), clips.end(), clip) != clips.end();
}

TEST(SoundCues, SquashesAndBoostersEachHaveTheirOwnSound) {
  // Between two dumps lies exactly one action; the dumps mark where each begins.
  RunResult r = Play(R"([
    {"wait": 7},
    {"dump": "GameManager"}, {"creature": "target", "to": [-3, 3]}, {"click": [-3, 3]}, {"wait": 0.3},
    {"dump": "GameManager"}, {"creature": "decoy", "to": [2, -2]}, {"click": [2, -2]}, {"wait": 0.3},
    {"dump": "GameManager"}, {"tap": "Canvas/BoosterBar/ExtraLife"}, {"wait": 0.2},
    {"dump": "GameManager"}, {"tap": "Canvas/BoosterBar/ExtraLife"}, {"wait": 0.2},
    {"dump": "GameManager"}, {"tap": "Canvas/BoosterBar/TimePause"}, {"wait": 0.2},
    {"dump": "GameManager"}
  ])",
                     {.scene = "Game", .args = {"--level", "6"}, .setup = {}});
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  ASSERT_TRUE(r.Named("error").empty()) << r.out;
  const auto right = Sounds(Between(r, "dump", 0, "dump"));
  const auto wrong = Sounds(Between(r, "dump", 1, "dump"));
  const auto life = Sounds(Between(r, "dump", 2, "dump"));
  const auto fullLife = Sounds(Between(r, "dump", 3, "dump"));
  const auto pause = Sounds(Between(r, "dump", 4, "dump"));
  EXPECT_TRUE(AnyDestroy(right) && !Has(right, "wrong_squash")) << Join(right);
  EXPECT_TRUE(Has(wrong, "wrong_squash") && !AnyDestroy(wrong)) << Join(wrong);
  EXPECT_TRUE(Has(life, "extra_life") && !Has(life, "locked")) << Join(life);
  EXPECT_TRUE(Has(fullLife, "locked") && !Has(fullLife, "extra_life")) << Join(fullLife);
  EXPECT_TRUE(Has(pause, "time_pause")) << Join(pause);
}

// The quieter cues of play, each alone between two dumps: a tap on bare floor leaves a finger
// print with its sound, the first star period's end drops a star with its fall, and the
// no-time dialog's video gives time back with its rising chime.
TEST(SoundCues, AGroundTapAFallingStarAndTimeGivenBackAreHeard) {
  RunResult r = Play(R"([
    {"wait": 6},
    {"dump": "GameManager"}, {"click": [4.5, -4]}, {"wait": 0.3},
    {"dump": "GameManager"}, {"wait": 12},
    {"dump": "GameManager"}, {"call": "GameManager", "method": "OnTimeOut"}, {"wait": 1.5},
    {"call": "UIEvents", "method": "NoTimeDialogYesButtonEvent"}, {"wait": 3.5},
    {"tap": "HouseAds/Video/Panel/SkipButton"}, {"wait": 0.5},
    {"dump": "GameManager"}
  ])",
                     {.scene = "Game", .args = {"--level", "1"}, .setup = {}});
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  ASSERT_TRUE(r.Named("error").empty()) << r.out;
  const auto tap = Sounds(Between(r, "dump", 0, "dump"));
  const auto star = Sounds(Between(r, "dump", 1, "dump"));
  const auto moreTime = Sounds(Between(r, "dump", 2, "dump"));
  EXPECT_TRUE(Has(tap, "finger_print") && !AnyDestroy(tap)) << Join(tap);
  EXPECT_TRUE(Has(star, "star_fall")) << Join(star);
  EXPECT_TRUE(Has(moreTime, "increase")) << Join(moreTime);
  EXPECT_FALSE(Has(tap, "star_fall") || Has(tap, "increase") || Has(star, "increase"))
      << "each cue in its place";
}

TEST(SoundCues, MenusAndPlayHaveTheirOwnTunes) {
  RunResult r = Play(R"([
    {"wait": 1},
    {"call": "UIEvents", "method": "ShowPlayConfirmDialog", "arg": 1}, {"wait": 0.5},
    {"tap": "Canvas/PlayConfirmDialog/PlayButton"}, {"wait": 3},
    {"call": "UIEvents", "method": "LoadLevelsScene"}, {"wait": 3},
    {"call": "UIEvents", "method": "LoadMainScene"}, {"wait": 3}
  ])");
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  ASSERT_TRUE(r.Named("error").empty()) << r.out;
  std::vector<std::string> tunes;
  for (const auto& e : r.events)
    if (e.value("event", "") == "sound" && e.value("loop", false)) tunes.push_back(e["clip"]);
  // Levels and Main share the menu tune: going from one to the other does not restart it.
  EXPECT_EQ(tunes, (std::vector<std::string>{"music", "music_play", "music"})) << Join(tunes);
}

}  // namespace
