// The window's letterbox and how its events become Input (on SDL's dummy video driver).
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/GameObject.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Input.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Window.hpp"
#include "engine/render/backend/Graphics.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UiInputSystem.hpp"
#include "support/TestPaths.hpp"

namespace Engine {
namespace {

TEST(WindowMapping, OutputPixelsBecomeViewportPointsWithYUp) {
  const Rect vp{100, 0, 540, 960};  // pillarboxed in a 740 x 960 output
  struct Case {
    Vector2 output, screen;
  } cases[] = {
      {{100, 960}, {0, 0}},      // bottom-left corner of the picture
      {{640, 0}, {540, 960}},    // top-right
      {{370, 480}, {270, 480}},  // centre
      {{20, 100}, {0, 860}},     // in the left bar: clamped to the edge
      {{700, 2000}, {540, 0}},   // outside the output altogether
  };
  for (const Case& c : cases) {
    Vector2 got = Window::OutputToScreen(c.output, vp);
    EXPECT_FLOAT_EQ(got.x, c.screen.x) << c.output.x << "," << c.output.y;
    EXPECT_FLOAT_EQ(got.y, c.screen.y) << c.output.x << "," << c.output.y;
  }
}

class WindowScene : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    std::string error;
    window = Window::Create(options, &error);
    ASSERT_TRUE(window) << error;
  }
  void TearDown() override {
    Application::ResetQuit();
    window.reset();
    Screen::SetSize(savedScreen_[0], savedScreen_[1]);
  }

  SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x, e.motion.y = y, e.motion.which = which;
    } else {
      e.button.x = x, e.button.y = y, e.button.button = button, e.button.which = which;
    }
    return e;
  }
  SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x, e.tfinger.y = y;
    return e;
  }
  SDL_Event Key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    return e;
  }
  SDL_Event WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.windowID = SDL_GetWindowID(window->sdlWindow());
    return e;
  }

  int savedScreen_[2] = {Screen::width(), Screen::height()};  // the window sets it
  Window::Options options;
  std::unique_ptr<Window> window;
  Input input;
};

TEST_F(WindowScene, OpensPortraitAndLetterboxesResizes) {
  EXPECT_EQ(window->outputSize(), Vector2(540, 960));
  EXPECT_EQ(Screen::width(), 540);
  EXPECT_EQ(Screen::height(), 960);
  std::string error;
  auto g = Graphics::CreateForWindow(window->sdlWindow(), false, &error);
  ASSERT_TRUE(g) << error;
  window->AttachGraphics(g.get());
  SDL_SetWindowSize(window->sdlWindow(), 1000, 960);  // wider: bars left and right
  window->PumpEvents(input);
  EXPECT_EQ(g->viewport(), (Rect{230, 0, 540, 960}));
  EXPECT_EQ(Screen::width(), 540);
  SDL_SetWindowSize(window->sdlWindow(), 540, 1200);  // taller: filled, the camera sees more height
  window->PumpEvents(input);
  EXPECT_EQ(g->viewport(), (Rect{0, 0, 540, 1200}));
  EXPECT_EQ(Screen::height(), 1200);
  window->AttachGraphics(nullptr);
}

TEST_F(WindowScene, LeftMouseButtonDrivesThePointer) {
  window->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 10, 900), input);
  EXPECT_TRUE(input.GetMouseButtonDown());
  EXPECT_FLOAT_EQ(input.mousePosition().x, 10.5f);
  EXPECT_FLOAT_EQ(input.mousePosition().y, 59.5f);  // y up from the bottom edge
  window->HandleEvent(Mouse(SDL_MOUSEMOTION, 300, 100), input);
  EXPECT_FLOAT_EQ(input.mousePosition().y, 859.5f);
  window->HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 300, 100), input);
  input.EndFrame();  // a release in the frame of its press comes a frame later
  EXPECT_TRUE(input.GetMouseButtonUp());
  EXPECT_FALSE(input.GetMouseButton());
  input.EndFrame();
  // The right button, and mouse events SDL makes up from touches, are not the pointer.
  window->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT), input);
  window->HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), input);
  EXPECT_FALSE(input.GetMouseButton());
}

TEST_F(WindowScene, TheFirstFingerIsThePointerUntilItLifts) {
  window->HandleEvent(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), input);
  EXPECT_TRUE(input.GetMouseButtonDown());
  EXPECT_FLOAT_EQ(input.mousePosition().x, 270);
  EXPECT_FLOAT_EQ(input.mousePosition().y, 720);
  window->HandleEvent(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f), input);  // a second finger
  window->HandleEvent(Finger(SDL_FINGERMOTION, 8, 0.9f, 0.9f), input);
  window->HandleEvent(Finger(SDL_FINGERUP, 8, 0.9f, 0.9f), input);
  EXPECT_TRUE(input.GetMouseButton()) << "the second finger is ignored";
  EXPECT_FLOAT_EQ(input.mousePosition().x, 270);
  window->HandleEvent(Finger(SDL_FINGERMOTION, 7, 0.0f, 1.0f), input);
  EXPECT_FLOAT_EQ(input.mousePosition().y, 0);
  window->HandleEvent(Finger(SDL_FINGERUP, 7, 0.0f, 1.0f), input);
  input.EndFrame();
  EXPECT_FALSE(input.GetMouseButton());
  input.EndFrame();
  window->HandleEvent(Finger(SDL_FINGERDOWN, 9, 0.1f, 0.1f), input);
  EXPECT_TRUE(input.GetMouseButtonDown()) << "a new first finger";
}

TEST_F(WindowScene, KeysQuitMinimiseAndBackground) {
  window->HandleEvent(Key(SDLK_ESCAPE), input);
  EXPECT_TRUE(input.GetBackKeyDown());
  int backgrounded = 0;
  window->SetBackgroundCallback([&] { ++backgrounded; });
  window->HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), input);
  EXPECT_EQ(backgrounded, 0) << "losing focus is not going to the background";
  SDL_Event bg{};
  bg.type = SDL_APP_WILLENTERBACKGROUND;
  window->HandleEvent(bg, input);
  EXPECT_EQ(backgrounded, 1);
  window->HandleEvent(WindowEvent(SDL_WINDOWEVENT_MINIMIZED), input);
  EXPECT_TRUE(window->minimized());
  window->HandleEvent(WindowEvent(SDL_WINDOWEVENT_RESTORED), input);
  EXPECT_FALSE(window->minimized());
  // Through SDL's own queue, as the frame loop sees it.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  window->PumpEvents(input);
  EXPECT_TRUE(Application::quitRequested());
}

// A window wider than 9:16, as the frame loop sees it: the renderer is attached, so SDL itself
// remaps every finger across the drawn (letterboxed) area before the window reads it.
class WideWindow : public WindowScene {
 protected:
  WideWindow() { options.width = 1000; }
  void SetUp() override {
    WindowScene::SetUp();
    std::string error;
    graphics = Graphics::CreateForWindow(window->sdlWindow(), false, &error);
    ASSERT_TRUE(graphics) << error;
    window->AttachGraphics(graphics.get());
    ASSERT_EQ(graphics->viewport(), (Rect{230, 0, 540, 960}));
  }
  void TearDown() override {
    window->AttachGraphics(nullptr);
    graphics.reset();
    WindowScene::TearDown();
  }
  void PushFinger(Uint32 type, float x, float y) {
    SDL_Event e = Finger(type, 3, x, y);
    e.tfinger.windowID = SDL_GetWindowID(window->sdlWindow());
    SDL_PushEvent(&e);
  }
  std::unique_ptr<Graphics> graphics;
};

TEST_F(WideWindow, FingersThroughSdlsQueueLandUnderTheFinger) {
  // (window fraction x, y) -> screen point of the 540 x 960 picture (y up).
  struct Case {
    float x, y;
    Vector2 screen;
  } cases[] = {
      {0.3f, 0.25f, {70, 720}},   // 300 px across the window: 70 px into the picture
      {0.5f, 0.5f, {270, 480}},   // centre
      {0.75f, 0.8f, {520, 192}},  // 750 px across: near the picture's right edge
      {0.1f, 0.5f, {0, 480}},     // in the bar left of the picture: clamped to its left edge
  };
  for (const Case& c : cases) {
    PushFinger(SDL_FINGERDOWN, c.x, c.y);
    window->PumpEvents(input);
    EXPECT_NEAR(input.mousePosition().x, c.screen.x, 0.5f) << c.x << "," << c.y;
    EXPECT_NEAR(input.mousePosition().y, c.screen.y, 0.5f) << c.x << "," << c.y;
    PushFinger(SDL_FINGERUP, c.x, c.y);
    window->PumpEvents(input);
    input.EndFrame();
    input.EndFrame();
  }
}

TEST_F(WideWindow, AFingerPressesTheButtonUnderIt) {
  Runtime rt{TestPaths::Data("/content")};
  rt.NewScene("Wide");
  GameObject& cam = rt.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.AddComponent<Camera>();
  GameObject& canvas = rt.CreateObject("Canvas", nullptr, true);
  canvas.AddComponent<Canvas>();
  UiInputSystem::Install(rt);
  // Two full-height columns near the left of the 1080 x 1920 canvas: a finger 30% across the
  // window is on "Inner"; mapped twice it would land on "Edge".
  std::string clicked;
  auto column = [&](const char* name, float left) {
    GameObject& go = rt.CreateObject(name, &canvas, true);
    auto& r = static_cast<RectTransform&>(go.transform());
    r.SetAnchorMin({0, 0}), r.SetAnchorMax({0, 0}), r.SetPivot({0, 0});
    r.SetAnchoredPosition({left, 0});
    r.SetSizeDelta({80, 1920});
    go.AddComponent<Image>();
    go.AddComponent<Button>().onClick.AddListener([&clicked, name] { clicked += name; });
  };
  column("Edge", 0);     // canvas x 0..80: where a finger mapped twice ends, clamped
  column("Inner", 100);  // canvas x 100..180 holds 70 screen px (140)
  PushFinger(SDL_FINGERDOWN, 0.3f, 0.5f);
  window->PumpEvents(rt.input());
  rt.Frame(1.0 / 60.0);
  PushFinger(SDL_FINGERUP, 0.3f, 0.5f);
  window->PumpEvents(rt.input());
  rt.Frame(1.0 / 60.0);
  EXPECT_EQ(clicked, "Inner");
}

}  // namespace
}  // namespace Engine
