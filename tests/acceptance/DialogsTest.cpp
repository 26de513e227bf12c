// The dialogs of the real scenes: what the back key does with each one open, and the sounds
// the hub plays as it opens them.
#include <gtest/gtest.h>

#include <set>

#include "acceptance/GameRun.hpp"
#include "engine/core/Transform.hpp"

namespace {

using namespace GameRun;

std::set<std::string> Names(const json& list) { return {list.begin(), list.end()}; }

size_t Count(const std::vector<std::string>& sounds, const std::string& clip) {
  return static_cast<size_t>(std::count(sounds.begin(), sounds.end(), clip));
}

/// Runs `steps` (script steps, comma-separated) once `scene` is up: the play screen of level 1
/// with play open, the level list, or the main screen. Fails the test on a failed run.
RunResult PlayOn(const std::string& scene, const std::string& steps) {
  std::string script = scene == "Game" ? R"([{"wait": 5.0},)" : R"([{"wait": 1.0},)";
  if (scene == "Levels") script += R"({"call": "UIEvents", "method": "LoadLevelsScene"}, {"wait": 1.5},)";
  RunResult r = Play(script + steps + "]", {.scene = "Main",
                                            .args = scene == "Game" ? std::vector<std::string>{"--level", "1"}
                                                                    : std::vector<std::string>{},
                                            .setup = {}});
  EXPECT_EQ(r.status, 0) << r.err << r.out;
  EXPECT_TRUE(r.Named("error").empty()) << r.out;
  return r;
}

struct BackKeyCase {
  const char* name;
  const char* scene;
  std::string steps;  ///< what opens the dialog, as script steps each followed by a comma
  std::set<std::string> openAfter;
  int runningAfter;  ///< -1: no play screen
  size_t clicks;
};

TEST(BackKey, ClosesResumesOrLeavesEachDialogByItsRule) {
  Probes()["dialogs"] = DialogState;
  const std::string leave = R"({"call": "UIEvents", "method": "ShowLeaveConfirmDialog"}, {"wait": 0.6},)";
  const std::vector<BackKeyCase> cases = {
      // Play screen: with nothing open, its own back action asks whether to leave.
      {"nothing open", "Game", "", {"LeaveConfirmDialog"}, 0, 1},
      {"leave dialog", "Game", leave, {}, 1, 1},
      {"renew dialog",
       "Game",
       R"({"call": "Dialog", "method": "Show", "arg": false, "path": "Canvas/RenewBoosterDialog"},
          {"call": "GameManager", "method": "Pause"}, {"wait": 0.6},)",
       {},
       1,
       1},
      {"no-lives dialog",
       "Game",
       R"({"call": "UIEvents", "method": "ShowNoLivesDialog"}, {"wait": 0.6},)",
       {"NoLivesDialog"},
       0,
       0},
      {"no-time dialog",
       "Game",
       R"({"call": "GameManager", "method": "OnTimeOut"}, {"wait": 1.6},)",
       {"NoTimeDialog"},
       0,
       0},
      // Closed but still animating out: it counts as closed, so the back action runs.
      {"leave dialog closing",
       "Game",
       leave + R"({"call": "Dialog", "method": "Hide", "arg": false, "path": "Canvas/LeaveConfirmDialog"},
                  {"call": "GameManager", "method": "Resume"},)",
       {"LeaveConfirmDialog"},
       0,
       1},
      // Any other dialog is just closed with a click.
      {"exit dialog",
       "Main",
       R"({"call": "UIEvents", "method": "ShowExitConfirmDialog"}, {"wait": 0.6},)",
       {},
       -1,
       1},
      {"nothing open on the main screen", "Main", "", {"ExitConfirmDialog"}, -1, 1},
  };
  for (const BackKeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    RunResult r = PlayOn(
        c.scene, c.steps + R"({"probe": "dialogs"}, {"key": "back"}, {"wait": 0.1}, {"probe": "dialogs"})");
    const std::vector<json> states = ProbeValues(r, "dialogs");
    ASSERT_EQ(states.size(), 2u);
    if (std::string(c.name) == "leave dialog closing") {
      EXPECT_TRUE(Names(states[0]["active"]).contains("LeaveConfirmDialog")) << "still animating out";
    }
    EXPECT_EQ(Names(states[1]["visible"]), c.openAfter);
    if (c.runningAfter >= 0) {
      EXPECT_EQ(states[1]["running"], c.runningAfter == 1);
    }
    const std::vector<std::string> sounds = Sounds(Between(r, "probe", 0));
    EXPECT_EQ(Count(sounds, "click"), c.clicks) << Join(sounds);
  }
}

struct HubSoundCase {
  const char* name;
  const char* scene;
  std::string steps;
  std::vector<std::string> inOrder;  ///< these, in this order (other sounds may come between)
  std::vector<std::string> never;
  const char* url;  ///< the address opened, or null for none
};

TEST(HubSounds, EachDialogAndLinkPlaysItsOwnSounds) {
  const std::vector<HubSoundCase> cases = {
      {"no lives: aww, shown without a click",
       "Game",
       R"({"call": "UIEvents", "method": "ShowNoLivesDialog"})",
       {"level_failed"},
       {"click"},
       nullptr},
      {"no time: aww, shown without a click",
       "Game",
       R"({"call": "UIEvents", "method": "ShowTimeOutDialog"})",
       {"level_failed"},
       {"click"},
       nullptr},
      {"all levels completed: the fanfare, then the click",
       "Levels",
       R"({"call": "UIEvents", "method": "ShowLevelsCompletedDialog"})",
       {"level_completed", "click"},
       {},
       nullptr},
      {"exit dialog shown with a click",
       "Main",
       R"({"call": "UIEvents", "method": "ShowExitConfirmDialog"})",
       {"click"},
       {},
       nullptr},
      {"a link clicks",
       "Main",
       R"({"call": "UIEvents", "method": "OpenLink", "arg": "https://example.org/"})",
       {"click"},
       {},
       "https://example.org/"},
      {"the privacy page opens silently",
       "Main",
       R"({"call": "UIEvents", "method": "privacypolicy"})",
       {},
       {"click"},
       ""},
  };
  for (const HubSoundCase& c : cases) {
    SCOPED_TRACE(c.name);
    RunResult r = PlayOn(c.scene, R"({"dump": "UIEvents"},)" + c.steps + R"(, {"wait": 1.2})");
    const std::vector<json> after = Between(r, "dump", 0);
    const std::vector<std::string> sounds = Sounds(after);
    EXPECT_TRUE(InOrder(sounds, c.inOrder)) << Join(sounds);
    for (const auto& clip : c.never) EXPECT_EQ(Count(sounds, clip), 0u) << clip << " in " << Join(sounds);
    std::vector<std::string> urls;
    for (const auto& e : after)
      if (e["event"] == "url") urls.push_back(e["url"]);
    if (!c.url) {
      EXPECT_TRUE(urls.empty()) << Join(urls);
    } else {
      ASSERT_EQ(urls.size(), 1u) << Join(urls);
      if (*c.url) {
        EXPECT_EQ(urls[0], c.url);
      }
    }
  }
}

}  // namespace
