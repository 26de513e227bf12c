// Test hooks of the browser page (built into the web page only): where an object is on the
// screen, so a test can touch it as a player would, and the built-in bot playing a level over
// the page's own animation frames (its report lands in Module.swatfallPage.botReport).
#include <emscripten.h>

#include <memory>
#include <string>

#include "engine/core/Runtime.hpp"
#include "engine/driver/Driver.hpp"
#include "engine/platform/Host.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/Camera.hpp"
#include "game/play/BotPlayer.hpp"
#include "utility/LevelsManager.hpp"

namespace {

using Swatfall::Game::BotFailure;
using Swatfall::Game::BotPlayer;

std::unique_ptr<BotPlayer> bot;

void Report(const std::string& json) {
  EM_ASM({ Module.swatfallPage.botReport = JSON.parse(UTF8ToString($0)); }, json.c_str());
}

void Fail(const std::string& why) {
  Engine::Log::Error("bot: " + why);
  Report(nlohmann::json{{"error", why}}.dump());
  bot.reset();
}

// Runs before each frame: the bot decides, then the frame shows the result.
void StepBot() {
  if (!bot) return;
  try {
    if (auto report = bot->Step()) {
      Report(BotPlayer::ToJson(*report).dump());
      bot.reset();
    }
  } catch (const BotFailure& e) {
    Fail(e.what());
  }
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* swatfall_page_scene() {
  static std::string name;
  Engine::Runtime* runtime = Engine::Runtime::Current();
  name = runtime ? runtime->activeScene().name() : "";
  return name.c_str();
}

// The stars of level `level` (1-based) in the progress the game holds; -1 without that level.
extern "C" EMSCRIPTEN_KEEPALIVE int swatfall_page_stars(int level) {
  const Swatfall::Utility::LevelsManager* catalogue = Swatfall::Utility::LevelsManager::instance.get();
  if (!catalogue || level < 1 || level > static_cast<int>(catalogue->levels.size())) return -1;
  return static_cast<int>(catalogue->levels[static_cast<size_t>(level - 1)].starsNumber);
}

// The centre of the active object called `name` as a fraction of the game's picture (0..1 from
// its top-left corner), as JSON; null when there is no such object on screen.
extern "C" EMSCRIPTEN_KEEPALIVE const char* swatfall_page_locate(const char* name) {
  static std::string out;
  out = "null";
  Engine::Runtime* runtime = Engine::Runtime::Current();
  const Engine::Camera* camera = runtime ? Engine::Camera::main(*runtime) : nullptr;
  Engine::GameObject* go = runtime ? runtime->Find(name) : nullptr;
  if (!camera || !go) return out.c_str();
  const Engine::Vector2 centre = Engine::Driver::CentreOf(*go);
  const Engine::Vector3 p = camera->WorldToScreenPoint({centre.x, centre.y, 0.0f});
  const Engine::Vector2 size = Engine::Camera::ScreenSize();
  if (size.x <= 0.0f || size.y <= 0.0f) return out.c_str();
  out = nlohmann::json{{"x", p.x / size.x}, {"y", 1.0f - p.y / size.y}}.dump();
  return out.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE int swatfall_page_bot(int level, double seconds) {
  static const bool installed = (Engine::Host::AddBeforeFrame(StepBot), true);
  (void)installed;
  Engine::Runtime* runtime = Engine::Runtime::Current();
  if (!runtime) return 0;
  BotPlayer::Settings settings;
  settings.seconds = seconds;
  bot = std::make_unique<BotPlayer>(*runtime, settings);
  try {
    bot->StartLevel(level);
    bot->Begin();
  } catch (const BotFailure& e) {
    Fail(e.what());
    return 0;
  }
  return 1;
}
