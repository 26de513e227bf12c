// The play screen opening a level, through the real game: the your-targets dialog for four
// seconds while play stays closed, the title, score, lives and counters it shows, a replayed
// level opening with its stored score, and the screen kept awake only while the play screen lives.
#include <gtest/gtest.h>

#include "acceptance/GameRun.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/SpriteAsset.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/paths/Path.hpp"
#include "game/paths/PathObject.hpp"
#include "game/paths/Paths.hpp"
#include "game/play/GameManager.hpp"
#include "game/play/TargetScore.hpp"
#include "game/ui/Dialog.hpp"

namespace {

using namespace GameRun;
using Swatfall::Game::GameManager;
using Swatfall::Utility::LevelsManager;

// A missing object or component gives a text that names the path, so a failed comparison shows
// what was not found and the probe does not crash.
std::string TextAt(Engine::Runtime& rt, const char* path) {
  Engine::GameObject* go = rt.FindAny(path);
  auto* text = go ? go->GetComponent<Engine::Text>() : nullptr;
  return text ? text->text() : "<no text at " + std::string(path) + ">";
}

/// The play state and what the heads-up display shows.
json PlayState(Engine::Runtime& rt) {
  json v;
  // The manager can be gone when the probe runs, as after leaving the play screen. Time and sleep
  // setting are therefore stored first, and the early return hands back those two alone.
  GameManager* gm = GameManager::instance.get();
  v["time"] = rt.time().timeAsDouble();
  v["sleep"] = static_cast<int>(Engine::Screen::sleepTimeout());
  if (!gm) return v;
  v["running"] = gm->isRunning;
  v["dialog"] = gm->yourTargetDialog && gm->yourTargetDialog->visible;
  v["title"] = TextAt(rt, "Canvas/HUD/TopBar/LevelTitle");
  v["score"] = TextAt(rt, "Canvas/HUD/TopBar/Score");
  v["levelScore"] = gm->levelScore;
  // -1 stands for a missing image. It lies outside the fill range, so it cannot pass for a full or
  // an empty bar.
  v["lives"] = gm->livesImage ? gm->livesImage->fillAmount() : -1.0f;
  for (const auto& t : gm->targetsScore) {
    json c;
    c["text"] = t->scoreText ? t->scoreText->text() : "<no text>";
    c["max"] = t->maxValue;
    // The creature's picture is the counter's first child.
    Engine::Transform& picture = *t->transform().GetChild(0);
    c["picture"] = picture.gameObject().name();
    c["scale"] = {picture.localScale().x, picture.localScale().y};
    c["tilt"] = picture.eulerAngles().z;
    // The first push_back turns the null entry into an array, so the key exists only when there is
    // at least one target.
    v["counters"].push_back(c);
  }
  if (Engine::GameObject* list = rt.FindAny("Canvas/YourTargetDialog/Targets"))
    for (size_t i = 0; i < list->transform().childCount(); ++i) {
      // The path is relative to the list's child, so each dialog entry is read on its own and the
      // order matches the list.
      Engine::Transform* label = list->transform().GetChild(i)->Find("Counter/Text");
      auto* text = label ? label->GetComponent<Engine::Text>() : nullptr;
      v["entries"].push_back(text ? text->text() : "<no text>");
    }
  return v;
}

/// The counts and creature kinds of the selected level's targets, from the catalogue.
json LevelTargets(Engine::Runtime&) {
  json v = json::array();
  for (const auto& t : LevelsManager::instance->GetCurrentLevel()->targets) {
    // The kind is read from the target's own object, so the expected picture size below follows
    // the catalogue and not a list kept in the test.
    auto* po = t.pathObject->GetComponent<Swatfall::Game::PathObject>();
    v.push_back({{"count", t.count}, {"fly", po->type == Swatfall::Game::PathObject::Type::FLY}});
  }
  return v;
}

/// Each created path against its catalogue entry: its speeds against the template's times the
/// entry's scale, and whether it shuffles its waves.
json PathsAgainstEntries(Engine::Runtime&) {
  json v = json::array();
  const auto& entries = LevelsManager::instance->GetCurrentLevel()->paths;
  const auto& paths = Swatfall::Game::Paths::instance->paths;
  // Stops at the shorter of the two lists, so neither index runs past its end. Path i is compared
  // with entry i, which relies on the paths being created in catalogue order.
  for (size_t i = 0; i < paths.size() && i < entries.size(); ++i) {
    const auto& entry = entries[i];
    // The template holds the unscaled speeds. With a scale of 1.5, a template speed of 2 gives an
    // expected 3, and the animation speed is scaled by the same factor.
    const auto* tpl = entry.value->GetComponent<Swatfall::Game::Path>();
    v.push_back({{"speed", paths[i]->objectsSpeed},
                 {"expectedSpeed", tpl->objectsSpeed * entry.speedScale},
                 {"animator", paths[i]->objectsAnimatorSpeed},
                 {"expectedAnimator", tpl->objectsAnimatorSpeed * entry.speedScale},
                 {"shuffled", paths[i]->objectsOrder == Swatfall::Game::Path::ObjectsOrder::SHUFFLED},
                 {"entryShuffled", entry.shuffled},
                 {"scale", entry.speedScale}});
  }
  return v;
}

TEST(PlayStart, EachPathTakesItsSpeedAndOrderFromItsLevelEntry) {
  // Probes are registered by name before Play starts, because the script calls them by that name
  // while the game runs.
  Probes()["paths"] = PathsAgainstEntries;
  // Level 1 keeps its listed order and speeds; level 30 shuffles and walks faster.
  for (const int level : {1, 30}) {
    RunResult r = Play(R"([{"wait": 5}, {"probe": "paths"}])",
                       {.scene = "Main", .args = {"--level", std::to_string(level)}, .setup = {}});
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    const json paths = ProbeValues(r, "paths").at(0);
    ASSERT_FALSE(paths.empty());
    for (const json& p : paths) {
      EXPECT_FLOAT_EQ(p["speed"].get<float>(), p["expectedSpeed"].get<float>()) << level << ": " << p;
      EXPECT_FLOAT_EQ(p["animator"].get<float>(), p["expectedAnimator"].get<float>()) << level << ": " << p;
      EXPECT_EQ(p["shuffled"], p["entryShuffled"]) << level << ": " << p;
      // Checked against the level as well as the entry: if the entries themselves lost their
      // shuffling or scale, path and entry would still agree and the lines above would pass.
      EXPECT_EQ(p["shuffled"], level == 30) << level << ": " << p;
      EXPECT_EQ(p["scale"].get<float>() > 1.0f, level == 30) << level << ": " << p;
    }
  }
}

TEST(PlayStart, ALevelWithAFloorOfItsOwnIsPlayedOnIt) {
  Probes()["floor"] = [](Engine::Runtime& rt) -> json {
    Engine::GameObject* ground = rt.FindAny("Ground");
    auto* renderer = ground ? ground->GetComponent<Engine::SpriteRenderer>() : nullptr;
    // A null result instead of a crash when the ground, its renderer or its sprite is missing; it
    // never equals a floor name, so the check below fails.
    if (!renderer || !renderer->sprite()) return nullptr;
    return Engine::AssetTraits<Engine::Sprite>::NameOf(*renderer->sprite());
  };
  // Levels 30 and 31 stand side by side to pin where the floor changes; level 1 covers the start.
  for (const auto& [level, floor] :
       {std::pair{1, "ground"}, std::pair{30, "ground"}, std::pair{31, "ground_deck"}}) {
    RunResult r = Play(R"([{"wait": 1}, {"probe": "floor"}])",
                       {.scene = "Main", .args = {"--level", std::to_string(level)}, .setup = {}});
    ASSERT_EQ(r.status, 0) << r.err << r.out;
    EXPECT_EQ(ProbeValues(r, "floor").at(0), floor) << "level " << level;
  }
}

// Takes the first load of that name. A scene that never loaded is recorded as a failure and 0
// returned, since a function with a result cannot use a fatal assertion.
double SceneTime(const RunResult& r, const std::string& name) {
  for (const auto& e : r.Named("scene"))
    if (e["name"] == name) return e["time"].get<double>();
  ADD_FAILURE() << "scene " << name << " never loaded";
  return 0.0;
}

TEST(PlayStart, TheTargetsDialogHoldsPlayForFourSecondsOverTheLevelsCounters) {
  Probes()["play"] = PlayState;
  Probes()["targets"] = LevelTargets;
  // Level 4 has a ground and a flying target.
  std::string script = R"([{"wait": 0.5}, {"probe": "targets"})";
  // 24 probes a quarter of a second apart cover about six seconds, enough to see the dialog both
  // open and closed. The extra probe after leaving play makes the 25 checked below.
  for (int i = 0; i < 24; ++i) script += R"(, {"probe": "play"}, {"wait": 0.25})";
  script += R"(, {"call": "UIEvents", "method": "LoadLevelsScene"}, {"wait": 1.0}, {"probe": "play"}])";
  RunResult r = Play(script, {.scene = "Main", .args = {"--level", "4"}, .setup = {}});
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  EXPECT_TRUE(r.Named("error").empty()) << r.out;

  // Ages are counted from the scene's load and not from the start of the script, so time spent in
  // "Main" does not shift the four seconds.
  const double opened = SceneTime(r, "Game");
  const json targets = ProbeValues(r, "targets").at(0);
  ASSERT_EQ(targets.size(), 2u);
  std::vector<json> states = ProbeValues(r, "play");
  ASSERT_EQ(states.size(), 25u);
  // The last probe was taken after leaving play and has only time and sleep, so it is set aside
  // before the loop reads dialog and running from the others.
  const json left = states.back();
  states.pop_back();

  // The dialog is up and play closed until four seconds after the scene opened, then the
  // other way round; the probes come every quarter second.
  for (const json& s : states) {
    const double since = s["time"].get<double>() - opened;
    // Between 3.8 and 4.2 seconds nothing is asked of dialog or play, since the change falls
    // somewhere in there. At quarter-second steps one or two probes land in that gap.
    if (since < 3.8) {
      EXPECT_TRUE(s["dialog"]) << since << " s";
      EXPECT_FALSE(s["running"]) << since << " s";
    } else if (since > 4.2) {
      EXPECT_FALSE(s["dialog"]) << since << " s";
      EXPECT_TRUE(s["running"]) << since << " s";
    }
    EXPECT_EQ(s["sleep"], static_cast<int>(Engine::SleepTimeout::NeverSleep)) << since << " s";
  }
  EXPECT_EQ(left["sleep"], static_cast<int>(Engine::SleepTimeout::SystemSetting)) << "after leaving play";

  // The earliest probe, taken while the dialog is still up, so the counters read zero before
  // anything could be scored.
  const json& s = states.front();
  EXPECT_EQ(s["title"], "LEVEL 04");
  EXPECT_EQ(s["score"], "SCORE : 0");
  EXPECT_FLOAT_EQ(s["lives"].get<float>(), 1.0f);
  // Sizes are asserted before the loop because it uses one index for the catalogue's targets, the
  // display's counters and the dialog's entries. A count of 5 must show as "0/5" on the counter
  // and "5" in the dialog.
  ASSERT_EQ(s["counters"].size(), targets.size());
  ASSERT_EQ(s["entries"].size(), targets.size());
  for (size_t i = 0; i < targets.size(); ++i) {
    const int count = targets[i]["count"];
    const json& c = s["counters"][i];
    EXPECT_EQ(c["text"], "0/" + std::to_string(count)) << "counter " << i;
    EXPECT_EQ(c["max"], count) << "counter " << i;
    EXPECT_EQ(s["entries"][i], std::to_string(count)) << "dialog entry " << i;
    // Flying creatures are drawn at 0.55 and walking ones at 0.7. Level 4 has one of each, so both
    // branches are exercised.
    const float scale = targets[i]["fly"] ? 0.55f : 0.7f;
    EXPECT_FLOAT_EQ(c["scale"][0].get<float>(), scale) << "counter " << i << " picture " << c["picture"];
    EXPECT_FLOAT_EQ(c["scale"][1].get<float>(), scale) << "counter " << i;
    EXPECT_NEAR(c["tilt"].get<float>(), 20.0f, 1e-3) << "counter " << i;
  }
}

// The same probe runs twice, straight after the win and again on reopening the level, so the test
// compares the game with itself and needs no fixed score.
TEST(PlayStart, AReplayedLevelOpensWithTheScoreOfItsLastWin) {
  Probes()["play"] = PlayState;
  // The bot wins level 1; the win dialog's back button leads to the list, and level 1 is
  // started again from there.
  RunResult r = Play(R"([
    {"wait": 1.0},
    {"bot": true},
    {"probe": "play"},
    {"wait": 1.5},
    {"tap": "Canvas/WinDialog/BackButton"},
    {"wait": 1.5},
    {"call": "UIEvents", "method": "ShowPlayConfirmDialog", "arg": 1},
    {"wait": 0.5},
    {"tap": "Canvas/PlayConfirmDialog/PlayButton"},
    {"wait": 1.5},
    {"probe": "play"}
  ])",
                     {.scene = "Main", .args = {"--level", "1"}, .setup = {}});
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  ASSERT_EQ(r.Named("bot").at(0)["result"], "won") << r.out;
  const std::vector<json> states = ProbeValues(r, "play");
  ASSERT_EQ(states.size(), 2u);
  const int won = states[0]["levelScore"];
  // A score of zero would make the comparison below pass even if nothing had been stored.
  ASSERT_GT(won, 0);
  EXPECT_EQ(states[1]["levelScore"], won);
  // The number and the text are checked apart: the stored score must reach the display too, not
  // just the manager's field.
  EXPECT_EQ(states[1]["score"], "SCORE : " + std::to_string(won));
}

}  // namespace
