// Test hooks of the browser page (built into the web page only): where an object is on the
// screen, so a test can touch it as a player would, and the built-in bot playing a level over
// the page's own animation frames (its report lands in Module.swatfallPage.botReport).
#include <SDL.h>
#include <emscripten.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/driver/Driver.hpp"
#include "engine/platform/Host.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/Camera.hpp"
#include "game/play/BotPlayer.hpp"
#include "game/ui/Dialog.hpp"
#include "utility/DataManager.hpp"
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

// 1 when the dialog on the active object called `name` is showing, 0 when not, -1 when there is
// no such active object (dialogs stay inactive until first shown).
extern "C" EMSCRIPTEN_KEEPALIVE int swatfall_page_dialog(const char* name) {
  Engine::Runtime* runtime = Engine::Runtime::Current();
  Engine::GameObject* go = runtime ? runtime->Find(name) : nullptr;
  const auto* dialog = go ? go->GetComponent<Swatfall::Game::Dialog>() : nullptr;
  return dialog ? (dialog->visible ? 1 : 0) : -1;
}

// The stars of level `level` (1-based) in the progress the game holds; -1 without that level.
extern "C" EMSCRIPTEN_KEEPALIVE int swatfall_page_stars(int level) {
  const Swatfall::Utility::LevelsManager* catalogue = Swatfall::Utility::LevelsManager::instance.get();
  if (!catalogue || level < 1 || level > static_cast<int>(catalogue->levels.size())) return -1;
  return static_cast<int>(catalogue->levels[static_cast<size_t>(level - 1)].starsNumber);
}

// The centre of the active object called `name` as a fraction of the canvas (0..1 from its
// top-left corner), as JSON; null when there is no such object on screen.
extern "C" EMSCRIPTEN_KEEPALIVE const char* swatfall_page_locate(const char* name) {
  static std::string out;
  out = "null";
  Engine::Runtime* runtime = Engine::Runtime::Current();
  const Engine::Camera* camera = runtime ? Engine::Camera::main(*runtime) : nullptr;
  Engine::GameObject* go = runtime ? runtime->Find(name) : nullptr;
  SDL_Renderer* renderer = SDL_GetRenderer(SDL_GetWindowFromID(1));
  if (!camera || !go || !renderer) return out.c_str();
  const Engine::Vector2 centre = Engine::Driver::CentreOf(*go);
  const Engine::Vector3 p = camera->WorldToScreenPoint({centre.x, centre.y, 0.0f});
  // Screen points run up from the picture's lower-left corner; the picture is the renderer's
  // viewport inside the canvas.
  SDL_Rect vp{};
  SDL_RenderGetViewport(renderer, &vp);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  if (w <= 0 || h <= 0 || vp.w <= 0 || vp.h <= 0) return out.c_str();
  const float x = (static_cast<float>(vp.x) + p.x) / static_cast<float>(w);
  const float y = (static_cast<float>(vp.y + vp.h) - p.y) / static_cast<float>(h);
  out = nlohmann::json{{"x", x}, {"y", y}}.dump();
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

// The vibration setting, as the settings screen's toggle reads and writes it (saved at once).
extern "C" EMSCRIPTEN_KEEPALIVE int swatfall_page_vibration(int set) {
  if (set == 0 || set == 1) Swatfall::Utility::DataManager::SaveVibrationStatus(set == 1);
  return Swatfall::Utility::DataManager::GetVibrationStatus() ? 1 : 0;
}

// Where the picture is drawn inside the canvas's drawing buffer, as JSON {x, y, w, h, width,
// height}: a filled screen has the picture over all of it.
extern "C" EMSCRIPTEN_KEEPALIVE const char* swatfall_page_viewport() {
  static std::string out;
  SDL_Renderer* renderer = SDL_GetRenderer(SDL_GetWindowFromID(1));
  SDL_Rect vp{};
  int w = 0, h = 0;
  if (renderer) {
    SDL_RenderGetViewport(renderer, &vp);
    SDL_GetRendererOutputSize(renderer, &w, &h);
  }
  out =
      nlohmann::json{{"x", vp.x}, {"y", vp.y}, {"w", vp.w}, {"h", vp.h}, {"width", w}, {"height", h}}.dump();
  return out.c_str();
}
