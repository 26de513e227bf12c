// The page host: the browser calls the frame loop, keeps the files and owns the tab.
#ifdef __EMSCRIPTEN__

#include <SDL.h>
#include <emscripten.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Application.hpp"
#include "engine/platform/Host.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/platform/StoreNotice.hpp"

namespace Engine::Host {

namespace {

struct PageState {
  std::function<bool()> frame;
  std::function<void()> hidden;
  std::function<void()> shown;
  std::vector<std::function<void()>> beforeFrame;
};

PageState& Page() {
  static PageState state;
  return state;
}

void RunOneFrame(void*) {
  const double start = emscripten_get_now();
  for (const auto& work : Page().beforeFrame) work();
  if (!Page().frame()) Application::ResetQuit();
  // The page keeps its own frame figures (see page.js), read by tests and the debug overlay.
  EM_ASM({ Module.swatfallPage.frameDone($0); }, emscripten_get_now() - start);
}

}  // namespace

void RunFrames(std::function<bool()> frame) {
  Page().frame = std::move(frame);
  // The engine is up and its first scene loaded (a start-up figure for tests).
  EM_ASM({ Module.swatfallPage.marks.frames = performance.now(); });
  // 0: at the browser's animation frame rate. true: main() unwinds here and the page goes on.
  emscripten_set_main_loop_arg(RunOneFrame, nullptr, 0, true);
}

void AddBeforeFrame(std::function<void()> work) { Page().beforeFrame.push_back(std::move(work)); }

void SetVisibilityHandlers(std::function<void()> hidden, std::function<void()> shown) {
  Page().hidden = std::move(hidden);
  Page().shown = std::move(shown);
}

void PersistFiles() {
  EM_ASM({ Module.swatfallPage.persist(); });
}

bool canQuit() { return false; }
bool hasThreads() { return false; }

void Leave() {
  if (PrefsStore* store = PlayerPrefs::store(); store && store->dirty()) store->Save();
  Log::Info("Host: leaving the page");
  EM_ASM({ Module.swatfallPage.leave(); });
}

bool OpenInNewTab(const std::string& url) {
  return EM_ASM_INT({ return Module.swatfallPage.openTab(UTF8ToString($0)); }, url.c_str()) != 0;
}

}  // namespace Engine::Host

// Called by page.js.
extern "C" {

EMSCRIPTEN_KEEPALIVE void swatfall_page_visibility(int hidden) {
  auto& page = Engine::Host::Page();
  if (hidden && page.hidden) page.hidden();
  if (!hidden && page.shown) page.shown();
}

// The page gave the canvas a new size (CSS pixels): the window takes it, and SDL sizes the
// drawing buffer for the screen's pixel ratio and tells the engine.
EMSCRIPTEN_KEEPALIVE void swatfall_page_resized(int width, int height) {
  for (Uint32 id = 1; id < 8; ++id) {
    if (SDL_Window* window = SDL_GetWindowFromID(id)) {
      int w = 0, h = 0;
      SDL_GetWindowSize(window, &w, &h);
      if (width > 0 && height > 0 && (w != width || h != height)) SDL_SetWindowSize(window, width, height);
      return;
    }
  }
}

// The browser would not keep a save (storage blocked, full or gone): the player is told once.
EMSCRIPTEN_KEEPALIVE void swatfall_page_save_failed(const char* why) {
  Engine::Log::Error(std::string("Page: ") + why);
  Engine::StoreNotice::Report("This browser will not keep it: its storage is blocked or full.");
}

// Another tab takes the store over: what is not saved yet is saved now (page.js then waits for
// the write to reach the browser's storage before letting go).
EMSCRIPTEN_KEEPALIVE void swatfall_page_flush() {
  if (Engine::PrefsStore* store = Engine::PlayerPrefs::store(); store && store->dirty()) store->Save();
}

// The browser's back navigation is the back key, the same key event a desktop's Escape makes.
EMSCRIPTEN_KEEPALIVE void swatfall_page_back() {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = SDLK_AC_BACK;
  e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
  SDL_PushEvent(&e);
}
}

#endif
