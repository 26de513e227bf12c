// The heads-up bar's previous and next buttons on the real play screen: disabled where they lead
// nowhere (previous on level 1, next onto a locked level), enabled again once the win unlocks
// the next level, and a tap on the disabled next answers with the locked thud.
#include <gtest/gtest.h>

#include "acceptance/GameRun.hpp"
#include "acceptance/PlayRun.hpp"
#include "game/play/GameManager.hpp"
#include "game/play/TargetScore.hpp"

namespace {

using namespace GameRun;
using PlayRun::Scenes;

constexpr const char* kPrevious = "Canvas/HUD/TopBar/BackButton";
constexpr const char* kNext = "Canvas/HUD/TopBar/NextButton";

TEST(HeadsUpBar, PreviousAndNextLookDisabledWhereTheyLeadNowhere) {
  Probes()["win"] = [](Engine::Runtime&) {
    auto& gm = *Swatfall::Game::GameManager::instance;
    for (auto& t : gm.targetsScore) t->value = t->maxValue;
    gm.CheckLevelComplete();
    return json();
  };
  RunResult r = Play(std::string(R"([
    {"wait": 6}, {"dump": ")") +
                         kPrevious + R"("}, {"dump": ")" + kNext + R"("},
    {"tap": ")" + kNext + R"("}, {"wait": 0.3}, {"dump": "GameManager"},
    {"probe": "win"}, {"wait": 0.2}, {"dump": ")" +
                         kNext + R"("}
  ])",
                     {.scene = "Game", .args = {"--level", "1"}, .setup = {}});
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  EXPECT_EQ(Field(r, kPrevious, "Button", 0, "interactable"), false) << "no level before the first";
  EXPECT_EQ(Field(r, kNext, "Button", 0, "interactable"), false) << "level 2 is locked";
  const auto refused = Sounds(Between(r, "dump", 1, "dump"));
  EXPECT_NE(std::find(refused.begin(), refused.end(), "locked"), refused.end()) << Join(refused);
  EXPECT_EQ(Scenes(r).size(), 1u) << "the refused tap loads nothing";
  EXPECT_EQ(Field(r, kNext, "Button", 1, "interactable"), true) << "the win unlocked level 2";
}

TEST(HeadsUpBar, PreviousLeadsBackFromLaterLevels) {
  RunResult r = Play(std::string(R"([{"wait": 6}, {"dump": ")") + kPrevious + R"("}])",
                     {.scene = "Game", .args = {"--level", "3"}, .setup = {}});
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  EXPECT_EQ(Field(r, kPrevious, "Button", 0, "interactable"), true);
}

}  // namespace
