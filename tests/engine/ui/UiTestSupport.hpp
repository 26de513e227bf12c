#pragma once
// A small portrait screen (180 x 320, 9:16: six canvas pixels to a screen pixel) with a main
// camera, a root canvas, headless drawing and the UI input system, plus helpers to place
// elements in canvas pixels and to drive the pointer.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/platform/Input.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/backend/Graphics.hpp"
#include "engine/render/backend/Sprite.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/UiInputSystem.hpp"
#include "support/TestPaths.hpp"

namespace Engine::UiTest {

inline constexpr int kWidth = 180, kHeight = 320;
inline constexpr float kCanvasPerPixel = 6.0f;

struct UiFixture : ::testing::Test {
  Runtime rt{TestPaths::Data("/content")};
  Camera* camera = nullptr;
  Canvas* canvas = nullptr;
  RenderSystem* render = nullptr;
  UiInputSystem* ui = nullptr;
  int oldWidth = Screen::width(), oldHeight = Screen::height();

  void SetUp() override {
    Screen::SetSize(kWidth, kHeight);
    rt.NewScene("Test");
    GameObject& cam = rt.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    camera = &cam.AddComponent<Camera>();
    GameObject& c = rt.CreateObject("Canvas", nullptr, true);
    canvas = &c.AddComponent<Canvas>();
    std::string error;
    auto rs = RenderSystem::CreateHeadless(rt, kWidth, kHeight, &error);
    ASSERT_TRUE(rs) << error;
    render = &rt.AddSystem(std::move(rs));
    ui = &UiInputSystem::Install(rt);
  }
  void TearDown() override { Screen::SetSize(oldWidth, oldHeight); }

  /// An element with its lower-left corner at (x, y) canvas pixels from its parent's lower-left.
  GameObject& Element(const std::string& name, Rect r, GameObject* parent = nullptr) {
    GameObject& go = rt.CreateObject(name, parent ? parent : &canvas->gameObject(), true);
    auto& rt_ = static_cast<RectTransform&>(go.transform());
    rt_.SetAnchorMin({0, 0});
    rt_.SetAnchorMax({0, 0});
    rt_.SetPivot({0, 0});
    rt_.SetAnchoredPosition({r.x, r.y});
    rt_.SetSizeDelta({r.width, r.height});
    return go;
  }
  static RectTransform& RectOf(GameObject& go) { return static_cast<RectTransform&>(go.transform()); }

  /// Where a root-level canvas rect lands in viewport pixels (y down).
  static Rect ViewportRect(Rect canvasRect) {
    return {canvasRect.x / kCanvasPerPixel, (1920.0f - canvasRect.yMax()) / kCanvasPerPixel,
            canvasRect.width / kCanvasPerPixel, canvasRect.height / kCanvasPerPixel};
  }
  /// Screen pixels (y up) of a canvas point.
  static Vector2 ScreenOf(Vector2 canvasPoint) { return canvasPoint / kCanvasPerPixel; }

  PixelImage Draw() {
    render->DrawFrame();
    return render->graphics().ReadPixels();
  }
  void Frame() { rt.Frame(1.0 / 60.0); }
  void Tap(Vector2 canvasPoint) {
    rt.input().Press(ScreenOf(canvasPoint));
    Frame();
    rt.input().Release(ScreenOf(canvasPoint));
    Frame();
  }
  /// Press at `from`, move to `to` in `steps` frames, release there.
  void Drag(Vector2 from, Vector2 to, int steps = 6, bool release = true) {
    rt.input().Press(ScreenOf(from));
    Frame();
    for (int i = 1; i <= steps; ++i) {
      rt.input().Move(ScreenOf(Vector2::Lerp(from, to, static_cast<float>(i) / static_cast<float>(steps))));
      Frame();
    }
    if (!release) return;
    rt.input().Release(ScreenOf(to));
    Frame();
  }
};

inline std::shared_ptr<Sprite> LoadTestSprite(const std::string& file) {
  std::string error;
  auto s = Sprite::Load(std::string(TestPaths::Data()) + "/sprites/" + file, &error);
  EXPECT_TRUE(s) << error;
  return s;
}

}  // namespace Engine::UiTest
