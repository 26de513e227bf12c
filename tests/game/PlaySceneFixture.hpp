#pragma once
// The small play screen of tests/data/play-content (scene "Game"): the catalogue, the hub and
// its dialogs, the countdown, the star bar, the win dialog, the cursor and the hint, on a
// runtime with animation and physics. The singletons that only claim themselves in a running
// game are claimed by hand.
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/AnimationSystem.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/platform/Log.hpp"
#include "support/TestPaths.hpp"
#include "utility/LevelsManager.hpp"
#include "utility/ads/AdsManager.hpp"

namespace Swatfall::GameTest {

/// A runtime on the play-content folder with the systems the play screen needs.
inline std::unique_ptr<Engine::Runtime> MakePlayRuntime() {
  auto rt = std::make_unique<Engine::Runtime>(TestPaths::Data("/play-content"));
  rt->AddSystem(std::make_unique<Engine::AnimationSystem>(*rt));
  rt->AddSystem(std::make_unique<Engine::PhysicsSystem>(*rt));
  return rt;
}

class PlaySceneTest : public testing::Test {
 protected:
  void SetUp() override {
    Utility::LevelsManager::Level::SelectedLevelID = 1;
    ASSERT_TRUE(rt->LoadSceneNow("Game"));
    Utility::LevelsManager::instance = rt->FindObjectOfType<Utility::LevelsManager>();
    Utility::AdsManager::instance = rt->FindObjectOfType<Utility::AdsManager>();
    ASSERT_TRUE(Utility::LevelsManager::instance);
    // In a running game both claim themselves and survive scene loads.
    rt->DontDestroyOnLoad(Utility::LevelsManager::instance->gameObject());
    if (Utility::AdsManager::instance) rt->DontDestroyOnLoad(Utility::AdsManager::instance->gameObject());
  }
  void TearDown() override { Utility::LevelsManager::Level::SelectedLevelID = 0; }

  Utility::LevelsManager::Level& level(int id = 1) {
    return Utility::LevelsManager::instance->levels.at(id - 1);
  }
  /// Runs frames of 1/60 s until `seconds` of game time have passed.
  void RunSeconds(double seconds) { rt->Run(static_cast<int>(seconds * 60.0 + 0.5)); }
  Engine::GameObject& Object(const char* path) {
    Engine::GameObject* go = rt->FindAny(path);
    if (!go) throw std::runtime_error(std::string("no object ") + path);
    return *go;
  }

  Engine::LogCapture log;
  std::unique_ptr<Engine::Runtime> rt = MakePlayRuntime();
};

}  // namespace Swatfall::GameTest
