#pragma once
// The game's desktop (or phone) window: portrait 540 x 960 by default, resizable, high-DPI
// aware. The picture keeps the 9:16 reference shape, letterboxed inside the window's drawable
// area; Screen reports the letterboxed viewport's size in pixels. Events become Input: the left
// mouse button or the first finger is the pointer (screen pixels of the viewport, origin
// lower-left, y up, clamped to the viewport), Escape or Android back is the back key. F11
// toggles desktop fullscreen; closing the window asks the application to quit.
#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.hpp"

namespace Engine {

class Graphics;
class Input;

class Window {
 public:
  static constexpr float kAspect = 9.0f / 16.0f;

  struct Options {
    std::string title = "Swatfall";
    /// In window coordinates (points); on a high-DPI screen the drawable area has more pixels.
    int width = 540;
    int height = 960;
    bool fullscreen = false;
  };

  /// Starts SDL video if needed and opens the window; nullptr with `*error` if SDL refuses.
  static std::unique_ptr<Window> Create(const Options& options, std::string* error = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  SDL_Window* sdlWindow() const { return window_; }
  /// The Graphics drawing into this window (not owned; detach with nullptr before it goes). The
  /// window keeps its viewport letterboxed.
  void AttachGraphics(Graphics* graphics);

  /// Handles every pending event, feeding `input`; with `waitMs` > 0 first waits that long for
  /// one (a minimised game sleeps here instead of spinning).
  void PumpEvents(Input& input, int waitMs = 0);
  /// Handles one event (PumpEvents calls it; tests feed it directly).
  void HandleEvent(const SDL_Event& event, Input& input);

  /// While minimised the frame loop should not draw or advance game time.
  bool minimized() const { return minimized_; }
  bool fullscreen() const;
  void SetFullscreen(bool on);

  /// Called when the app goes to the background (phones) or is being terminated, so unsaved
  /// preferences get written. Losing focus on a desktop is not going to the background.
  void SetBackgroundCallback(std::function<void()> callback) { onBackground_ = std::move(callback); }

  /// The drawable size in pixels and the letterboxed viewport inside it (top-left origin).
  Vector2 outputSize() const;
  Rect viewport() const { return viewport_; }
  /// Recomputes the letterbox for the current drawable size; PumpEvents does this itself.
  void UpdateLayout();

  /// An output pixel (y down) as a screen point of `viewport` (origin lower-left, y up),
  /// clamped to the viewport.
  static Vector2 OutputToScreen(Vector2 outputPixel, Rect viewport);

 private:
  explicit Window(SDL_Window* window, bool ownsVideo);
  Vector2 MouseToScreen(int x, int y) const;
  Vector2 FingerToScreen(float x, float y) const;
  void HandleWindowEvent(const SDL_WindowEvent& e);
  void HandleKey(const SDL_KeyboardEvent& e, Input& input);
  void HandlePointer(const SDL_Event& e, Input& input);

  SDL_Window* window_;
  bool ownsVideo_;
  Graphics* graphics_ = nullptr;
  Rect viewport_;
  bool minimized_ = false;
  bool hasFinger_ = false;
  SDL_FingerID finger_ = 0;
  std::function<void()> onBackground_;
};

}  // namespace Engine
