/*
 * Loads the Play scene for a test, hangs a GameManager and a one-level catalogue on an inactive
 * object, and points the static instances at them. Tests then build paths with MakePath, fill them
 * with AddCreatures, step time with Frames and read the outcome from the registry's pool. SetUp
 * has to finish before the helpers are used, because level() and registry() dereference what it
 * prepares. The playing flag and the selected level are static state shared with other tests, so
 * TearDown resets both.
 */
#pragma once
// A play scene for the paths subsystem: camera, registry and creature parents from
// tests/data/paths-content, a game manager and a level catalogue made by hand (kept inactive so
// that only the fields the paths read take part), and helpers to spawn and run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/content/AssetDatabase.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Random.hpp"
#include "game/paths/Path.hpp"
#include "game/paths/PathObject.hpp"
#include "game/paths/PathObjectMove.hpp"
#include "game/paths/Paths.hpp"
#include "game/play/GameManager.hpp"
#include "support/TestPaths.hpp"
#include "utility/LevelsManager.hpp"

namespace PathsTest {

using namespace Engine;
using Swatfall::Game::GameManager;
using Swatfall::Game::Path;
using Swatfall::Game::PathObject;
using Swatfall::Game::PathObjectMove;
using Swatfall::Game::Paths;
using Swatfall::Utility::LevelsManager;

inline constexpr double kFrame = 1.0 / 60.0;

struct PathsFixture : ::testing::Test {
  Runtime rt{TestPaths::Data("/paths-content")};
  GameManager* gm = nullptr;
  LevelsManager* levels = nullptr;

  bool wasPlaying = false;

  void SetUp() override {
    wasPlaying = Application::isPlaying();
    Application::SetPlaying(true);
    // A fixed seed gives a test the same random draws whichever tests ran before it.
    Random::InitState(7);
    ASSERT_TRUE(rt.LoadSceneNow("Play"));
    GameObject& holder = rt.CreateObject("Managers");
    // Done before the components are added, so they never sit on an active object; the static
    // instances are therefore assigned explicitly below.
    holder.SetActive(false);
    gm = &holder.AddComponent<GameManager>();
    gm->flyObjectsParent = Ref<Transform>(&rt.Find("FlyObjects")->transform());
    gm->groundObjectsParent = Ref<Transform>(&rt.Find("GroundObjects")->transform());
    GameManager::instance = Ref<GameManager>(gm);
    levels = &holder.AddComponent<LevelsManager>();
    levels->levels.resize(1);
    levels->levels[0].randomMode = false;
    LevelsManager::instance = Ref<LevelsManager>(levels);
    // Level IDs count from 1, so ID 1 means levels[0], the entry that level() returns.
    LevelsManager::Level::SelectedLevelID = 1;
  }
  void TearDown() override {
    LevelsManager::Level::SelectedLevelID = 0;
    Application::SetPlaying(wasPlaying);
  }

  LevelsManager::Level& level() { return levels->levels[0]; }
  Paths& registry() { return *Paths::instance; }

  GameObject& Template(const std::string& name) {
    std::string err;
    GameObject* t = rt.assets().Template(name, &err);
    EXPECT_NE(t, nullptr) << err;
    return *t;
  }
  /// A copy of a path template, registered like the level start-up does.
  Path& MakePath(const std::string& name, Vector3 at = {}) {
    GameObject* copy = rt.Instantiate(Template("paths/" + name), at, {});
    Path* p = copy->GetComponent<Path>();
    registry().paths.emplace_back(p);
    return *p;
  }
  void AddCreatures(Path& p, std::vector<std::string> names) {
    // The list refers to the templates, not to spawned copies; {"bug", "bug"} gives a wave of two
    // entries.
    for (const auto& n : names) p.pathObjects.emplace_back(&Template("creatures/" + n));
  }
  void AddTarget(const std::string& creature, int count) {
    LevelsManager::Level::Target t;
    t.count = count;
    t.pathObject = Ref<GameObject>(&Template("creatures/" + creature));
    level().targets.push_back(t);
  }
  // Sixty frames make one second, so Frames(300) runs five seconds.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt.Frame(kFrame);
  }
  // Keeps the pool's order and skips references that test false, so the result can be shorter than
  // the pool.
  std::vector<std::string> PoolNames() {
    std::vector<std::string> out;
    for (const auto& po : registry().pathObjectPool())
      if (po) out.push_back(po->gameObject().name());
    return out;
  }
};

}  // namespace PathsTest
