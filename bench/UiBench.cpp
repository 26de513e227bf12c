// One UI frame at 1080x1920 on the software renderer: 150 elements on a root canvas (50 nine-
// sliced panels, 50 buttons with a caption, 50 labels), drawn through the canvas; and the UI
// input system's hit test over the same tree.
#include <benchmark/benchmark.h>

#include <cstdlib>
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
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiInputSystem.hpp"
#include "tests/support/TestPaths.hpp"

namespace Engine {
namespace {

// Each pass of the loop in UiScene adds one panel, one button and one label, so 3 x 50 gives the
// 150 in the benchmark names. The captions are 50 further objects under the buttons.
constexpr int kWidth = 1080, kHeight = 1920, kEach = 50;

// The outer corners have a radius of 18 in a 60-unit box, matching the border of 18 that UiScene
// sets for slicing, so change the two together.
constexpr std::string_view kPanelSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 60 60">
  <rect x="0" y="0" width="60" height="60" rx="18" fill="#223355"/>
  <rect x="6" y="6" width="48" height="48" rx="12" fill="#446699"/>
</svg>)";
constexpr std::string_view kButtonSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">
  <circle cx="50" cy="50" r="48" fill="#e0a020"/><circle cx="50" cy="50" r="30" fill="#ffffff" opacity="0.6"/>
</svg>)";

// Never returns null: a sprite that fails to load aborts the run, so nothing is timed with
// elements missing.
std::shared_ptr<Sprite> MakeSprite(std::string_view svg, const char* name) {
  std::string error;
  auto sprite = Sprite::FromBytes({svg.begin(), svg.end()}, SpriteFormat::Svg, name, &error);
  if (!sprite) std::abort();
  return sprite;
}

struct UiScene {
  Runtime rt{TestPaths::Content()};
  RenderSystem* render = nullptr;

  // With both anchors on the same corner of the parent, the size delta is the element's full size
  // and `at` is measured from that corner. The cast relies on the `true` passed to CreateObject.
  GameObject& Place(GameObject& parent, const std::string& name, Vector2 at, Vector2 size) {
    GameObject& go = rt.CreateObject(name, &parent, true);
    auto& r = static_cast<RectTransform&>(go.transform());
    r.SetAnchorMin({0, 0});
    r.SetAnchorMax({0, 0});
    r.SetAnchoredPosition(at);
    r.SetSizeDelta(size);
    return go;
  }

  UiScene() {
    Screen::SetSize(kWidth, kHeight);
    rt.NewScene("Bench");
    GameObject& cam = rt.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>();
    GameObject& root = rt.CreateObject("Canvas", nullptr, true);
    root.AddComponent<Canvas>();
    std::string error;
    auto rs = RenderSystem::CreateHeadless(rt, kWidth, kHeight, &error);
    if (!rs) std::abort();
    render = &rt.AddSystem(std::move(rs));
    UiInputSystem::Install(rt);

    auto panel = MakeSprite(kPanelSvg, "panel");
    panel->border = {18, 18, 18, 18};
    auto button = MakeSprite(kButtonSvg, "button");
    // The fixed seed gives every run the same layout, which keeps timings comparable.
    std::uint32_t state = 12345;
    auto next = [&](float lo, float hi) {
      state = state * 1664525u + 1013904223u;
      // The upper 24 bits divided by 2^24 give a fraction below 1; a half maps next(160, 920) to
      // 540.
      return lo + (hi - lo) * float(state >> 8) / float(1 << 24);
    };
    for (int i = 0; i < kEach; ++i) {
      // The ranges leave half the panel's size at each edge: 160 to 1080 - 160 = 920 across, 70 to
      // 1920 - 70 = 1850 up.
      Image& p = Place(root, "Panel", {next(160, 920), next(70, 1850)}, {320, 140}).AddComponent<Image>();
      p.sprite = panel;
      p.type = ImageType::Sliced;

      GameObject& b = Place(root, "Button", {next(60, 1020), next(60, 1860)}, {120, 120});
      b.AddComponent<Image>().sprite = button;
      b.AddComponent<Button>();
      auto& caption = static_cast<RectTransform&>(Place(b, "Caption", {0, 0}, {0, 0}).transform());
      // Place left both anchors at {0, 0}; moving the maximum to {1, 1} stretches the caption over
      // its button, and the zero size delta then makes it exactly 120 x 120.
      caption.SetAnchorMax({1, 1});
      Text& ct = caption.gameObject().AddComponent<Text>();
      ct.SetText(std::to_string(i + 1));
      ct.fontSize = 48;
      ct.alignment = TextAnchor::MiddleCenter;

      Text& label = Place(root, "Label", {next(160, 920), next(40, 1880)}, {300, 60}).AddComponent<Text>();
      label.SetText("Level " + std::to_string(i + 1));
      label.fontSize = 40;
    }
    // Runs the first frame here, outside the timed loops.
    rt.Frame(1.0 / 60);
  }
};

void BM_UiFrame150(benchmark::State& state) {
  UiScene scene;
  scene.render->DrawFrame();  // rasterise the sprites and texts once
  for (auto _ : state) scene.render->DrawFrame();
}
BENCHMARK(BM_UiFrame150)->Unit(benchmark::kMillisecond);

void BM_UiTapFrame150(benchmark::State& state) {
  // A game frame (no drawing) with a press and a release over the 150 elements.
  UiScene scene;
  // One iteration is two frames, so the reported time covers a whole tap at the middle of the
  // screen. The frame in between lets the press be handled before the release arrives.
  for (auto _ : state) {
    scene.rt.input().Press({540, 960});
    scene.rt.Frame(1.0 / 60);
    scene.rt.input().Release({540, 960});
    scene.rt.Frame(1.0 / 60);
  }
}
BENCHMARK(BM_UiTapFrame150)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Engine
