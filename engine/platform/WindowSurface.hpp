#pragma once
// How the software renderer's picture reaches the screen.

namespace Engine::Platform {

/// Call once SDL video has started, before the first window. On X11 the software renderer's
/// window surface is then shown by the X server directly, not through an OpenGL texture: on a
/// machine without a GPU that texture goes through Mesa's software GL every frame and costs more
/// than the drawing itself. SDL_FRAMEBUFFER_ACCELERATION in the environment still decides.
void PreferDirectWindowSurface();

}  // namespace Engine::Platform
