/*
 * Opens an SDL window, keeps a letterboxed viewport in step with its drawable size, and turns SDL
 * events into Input calls. Create lays the window out once before any Graphics is attached;
 * AttachGraphics lays it out again so that the renderer gets the viewport too. PumpEvents drains
 * the queue through HandleEvent, which hands window, key and pointer events to their own handlers.
 * Pointer positions become output pixels first and then points of viewport_, so they are right
 * only as far as the last UpdateLayout is current.
 */
#include "engine/render/Window.hpp"

#include <algorithm>

#include "engine/platform/Application.hpp"
#include "engine/platform/Input.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/platform/WindowSurface.hpp"
#include "engine/render/backend/Graphics.hpp"

namespace Engine {

std::unique_ptr<Window> Window::Create(const Options& options, std::string* error) {
  // Video is started here only if it is not running yet. The window remembers this, so that it
  // never stops a subsystem its caller started.
  const bool startVideo = SDL_WasInit(SDL_INIT_VIDEO) == 0;
  if (startVideo && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = std::string("cannot start SDL video: ") + SDL_GetError();
    return nullptr;
  }
  Platform::PreferDirectWindowSurface();
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* w = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   std::max(options.width, 1), std::max(options.height, 1), flags);
  if (!w) {
    if (error)
      *error = std::string("cannot open a ") + std::to_string(options.width) + "x" +
               std::to_string(options.height) + " window: " + SDL_GetError();
    // No Window exists yet whose destructor would undo the start.
    if (startVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  float dpi = 0.0f;
  // If SDL cannot tell the DPI, Screen keeps the value it had.
  if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(w), &dpi, nullptr, nullptr) == 0) Screen::SetDpi(dpi);
  std::unique_ptr<Window> window(new Window(w, startVideo));
  window->UpdateLayout();
  return window;
}

Window::Window(SDL_Window* window, bool ownsVideo) : window_(window), ownsVideo_(ownsVideo) {}

Window::~Window() {
  // The window has to go before the video subsystem it belongs to.
  SDL_DestroyWindow(window_);
  if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void Window::AttachGraphics(Graphics* graphics) {
  graphics_ = graphics;
  UpdateLayout();
}

Vector2 Window::outputSize() const {
  int w = 0, h = 0;
  // With a renderer its own output size counts, because draws land in those pixels; without one,
  // or if it fails, the window's pixel size is used.
  if (SDL_Renderer* r = SDL_GetRenderer(window_); !r || SDL_GetRendererOutputSize(r, &w, &h) != 0)
    SDL_GetWindowSizeInPixels(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

void Window::UpdateLayout() {
  // A screen taller than 9:16 is filled: the camera sees more height there (Camera::HalfHeightFor).
  // A wider one gets bars at its sides.
  const Vector2 out = outputSize();
  // A 1080 x 2400 output has aspect 0.45, below 0.5625, and is filled. A 1920 x 1080 one is capped
  // at 0.5625 and gets a viewport 608 wide at x 656. A zero height would divide by zero, so it
  // takes kAspect.
  const float aspect = out.y > 0.0f ? std::min(kAspect, out.x / out.y) : kAspect;
  const Rect vp = Graphics::LetterboxRect(out, aspect);
  // This runs on every pump, so the renderer is touched only when the rectangle changed.
  if (graphics_ && graphics_->viewport() != vp) graphics_->SetViewport(vp);
  viewport_ = vp;
  Screen::SetSize(static_cast<int>(vp.width), static_cast<int>(vp.height));
}

bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

void Window::SetFullscreen(bool on) {
  SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  UpdateLayout();
}

void Window::PumpEvents(Input& input, int waitMs) {
  SDL_Event e;
  // The wait takes one event off the queue, so it must be handled here or it would be lost.
  if (waitMs > 0 && SDL_WaitEventTimeout(&e, waitMs)) HandleEvent(e, input);
  while (SDL_PollEvent(&e)) HandleEvent(e, input);
  // Cheap, and catches size changes that arrive without an event (a DPI switch, say).
  UpdateLayout();
}

void Window::HandleEvent(const SDL_Event& e, Input& input) {
  switch (e.type) {
    case SDL_QUIT:
      Application::Quit();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_TERMINATING:
      if (onBackground_) onBackground_();
      break;
    case SDL_WINDOWEVENT:
      // Events of other windows must not change this one's minimised state or layout.
      if (e.window.windowID == SDL_GetWindowID(window_)) HandleWindowEvent(e.window);
      break;
    case SDL_KEYDOWN:
      HandleKey(e.key, input);
      break;
    default:
      HandlePointer(e, input);
      break;
  }
}

void Window::HandleWindowEvent(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_MINIMIZED:
      minimized_ = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_SHOWN:
      minimized_ = false;
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      UpdateLayout();
      break;
    default:
      break;
  }
}

void Window::HandleKey(const SDL_KeyboardEvent& e, Input& input) {
  // A held key would otherwise flip fullscreen back and forth and send Back again and again.
  if (e.repeat) return;
  if (e.keysym.sym == SDLK_F11)
    SetFullscreen(!fullscreen());
  else if (e.keysym.sym == SDLK_ESCAPE || e.keysym.sym == SDLK_AC_BACK)
    input.Back();
}

void Window::HandlePointer(const SDL_Event& e, Input& input) {
  switch (e.type) {
    // Mouse events that SDL makes up from touches are skipped: the finger events carry them.
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        input.Press(MouseToScreen(e.button.x, e.button.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
        input.Release(MouseToScreen(e.button.x, e.button.y));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID) input.Move(MouseToScreen(e.motion.x, e.motion.y));
      break;
    // Only the first finger down is the pointer, until it lifts.
    case SDL_FINGERDOWN:
      // Touches that SDL makes up from the mouse are skipped, as the mouse events already press.
      if (!hasFinger_ && e.tfinger.touchId != SDL_MOUSE_TOUCHID) {
        hasFinger_ = true;
        finger_ = e.tfinger.fingerId;
        input.Press(FingerToScreen(e.tfinger.x, e.tfinger.y));
      }
      break;
    case SDL_FINGERMOTION:
      if (hasFinger_ && e.tfinger.fingerId == finger_) input.Move(FingerToScreen(e.tfinger.x, e.tfinger.y));
      break;
    case SDL_FINGERUP:
      if (hasFinger_ && e.tfinger.fingerId == finger_) {
        // Another finger still down does not take over; the next finger to go down does.
        hasFinger_ = false;
        input.Release(FingerToScreen(e.tfinger.x, e.tfinger.y));
      }
      break;
    default:
      break;
  }
}

Vector2 Window::OutputToScreen(Vector2 p, Rect vp) {
  // With a viewport 608 x 1080 at x 656, output pixel (960.5, 200.5) becomes (304.5, 879.5), and a
  // point in the left bar gets x 0.
  return {std::clamp(p.x - vp.x, 0.0f, vp.width), std::clamp(vp.y + vp.height - p.y, 0.0f, vp.height)};
}

// Mouse coordinates are window points; the drawable area may have more pixels (high DPI).
Vector2 Window::MouseToScreen(int x, int y) const {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  const Vector2 out = outputSize();
  const float sx = ww > 0 ? out.x / static_cast<float>(ww) : 1.0f;
  const float sy = wh > 0 ? out.y / static_cast<float>(wh) : 1.0f;
  // The half aims at the middle of the window point: at two pixels per point, (10, 20) becomes
  // output pixel (21, 41).
  return OutputToScreen({(static_cast<float>(x) + 0.5f) * sx, (static_cast<float>(y) + 0.5f) * sy},
                        viewport_);
}

// SDL hands finger coordinates as 0..1 over the window, except that a window with a renderer
// has them already remapped by SDL across the renderer's viewport (the letterboxed picture).
// Either way they become output pixels once, then screen points.
Vector2 Window::FingerToScreen(float x, float y) const {
  if (SDL_Renderer* r = SDL_GetRenderer(window_)) {
    SDL_Rect vp{};
    SDL_RenderGetViewport(r, &vp);
    // With a viewport 608 wide at x 656, finger x 0.5 is output pixel 960. An empty viewport falls
    // through to the whole output.
    if (vp.w > 0 && vp.h > 0)
      return OutputToScreen({static_cast<float>(vp.x) + x * static_cast<float>(vp.w),
                             static_cast<float>(vp.y) + y * static_cast<float>(vp.h)},
                            viewport_);
  }
  const Vector2 out = outputSize();
  return OutputToScreen({x * out.x, y * out.y}, viewport_);
}

}  // namespace Engine
