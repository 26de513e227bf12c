#include "game/ui/SceneStartup.hpp"

#include "engine/content/Registry.hpp"
#include "engine/core/Runtime.hpp"
#include "utility/ads/AdsManager.hpp"

namespace Swatfall::Game {

void SceneStartup::Start() { ShowAd(); }

void SceneStartup::OnDestroy() {
  // The manager outlives the scene but may already be gone when the game shuts down.
  if (Utility::AdsManager::instance) Utility::AdsManager::instance->HideAdvertisment();
}

void SceneStartup::ShowAd() {
  // Each of the four ad-carrying screens raises its own scene event; the authored table
  // decides whether anything is shown.
  using Event = Utility::AdPackage::AdEvent::Event;
  const std::string& scene = runtime().activeScene().name();
  Event evt;
  if (scene == "Main")
    evt = Event::ON_LOAD_MAIN_SCENE;
  else if (scene == "Settings")
    evt = Event::ON_LOAD_SETTINGS_SCENE;
  else if (scene == "Levels")
    evt = Event::ON_LOAD_LEVELS_SCENE;
  else if (scene == "Game")
    evt = Event::ON_LOAD_GAME_SCENE;
  else
    return;
  if (Utility::AdsManager::instance) Utility::AdsManager::instance->ShowAdvertisment(evt, nullptr);
}

ENGINE_REGISTER(SceneStartup) { type.Method("ShowAd", &SceneStartup::ShowAd); }

}  // namespace Swatfall::Game
