/*
 * Turns SDL's framebuffer acceleration hint off for the x11 driver only.
 */
#include "engine/platform/WindowSurface.hpp"

#include <SDL.h>

#include <string_view>

namespace Engine::Platform {

void PreferDirectWindowSurface() {
  // SDL names no driver until video has started; an earlier call changes nothing.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::string_view(driver) == "x11")
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
}

}  // namespace Engine::Platform
