// A whole busy frame at 1080 x 1920 on the software renderer: 500 animated sprites (an Animator
// each, cycling two sprite frames and moving along a position curve) and 150 UI elements
// (Images, Texts and Buttons under a Canvas).
//   BM_EngineFrame:        Runtime::Frame with the render system drawing every frame.
//   BM_SameQuadsRawSdl:    the same quads straight to SDL_RenderCopyExF / SDL_RenderCopyF with
//                          textures rasterised up front at their on-screen size.
//   BM_EngineOwnWork:      the same frame with the render system not drawing, plus the draw-order
//                          collection it would have done: everything but the backend's drawing.
// Goals: the engine frame within 1.2 x the raw submission; the engine's own work under 1 ms.
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/anim/AnimatorController.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SpriteAsset.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/backend/Graphics.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "tests/support/TestPaths.hpp"

namespace Engine {
namespace {

constexpr int kWidth = 1080, kHeight = 1920, kSprites = 500, kUiElements = 150;
constexpr float kPixelsPerUnit = kHeight / 20.0f;  // camera of half height 10
constexpr double kFrameSeconds = 1.0 / 60.0;
// The creature sprites are 160 x 160 natural pixels: 1.6 world units.
constexpr float kSpriteWorldSize = 1.6f;
constexpr float kImageSize = 120.0f;
constexpr float kButtonWidth = 240.0f, kButtonHeight = 96.0f;
constexpr int kFontSize = 40;
constexpr const char* kLabel = "Score 12345";

// Two sprite frames and a sideways sway of one unit, a one-second loop.
constexpr const char* kController = R"({
  "states": {"Walk": {"clip": {"length": 1, "loop": true, "curves": [
    {"property": "sprite", "keys": [[0, "ant_0"], [0.5, "ant_1"]]},
    {"property": "position", "keys": [[0, [-0.5, 0]], [0.5, [0.5, 0]], [1, [-0.5, 0]]]}]}}}
})";

struct Placement {
  Vector2 position;  // world units (sprites) or canvas pixels from the centre (UI)
  float angle;
  float speed;
};

struct Layout {
  std::vector<Placement> sprites, ui;
  Layout() {
    std::uint32_t state = 12345;
    auto next = [&](float lo, float hi) {
      state = state * 1664525u + 1013904223u;
      return lo + (hi - lo) * float(state >> 8) / float(1 << 24);
    };
    for (int i = 0; i < kSprites; ++i)
      sprites.push_back({{next(-5.0f, 5.0f), next(-9.0f, 9.0f)}, next(0, 360), next(0.8f, 1.2f)});
    for (int i = 0; i < kUiElements; ++i) ui.push_back({{next(-400, 400), next(-880, 880)}, 0, 0});
  }
};

// The clip's sideways offset and sprite frame at `seconds` of state time.
float SwayAt(double seconds) {
  const double t = seconds - std::floor(seconds);
  return float(t < 0.5 ? -0.5 + 2.0 * t : 0.5 - 2.0 * (t - 0.5));
}
int FrameAt(double seconds) { return seconds - std::floor(seconds) < 0.5 ? 0 : 1; }

// FRAMEBENCH_PICTURES=DIR writes the last frame of each drawing benchmark there, to check by eye
// that both draw the same picture.
void SavePicture(Graphics& g, const char* name) {
  const char* dir = std::getenv("FRAMEBENCH_PICTURES");
  if (!dir || !*dir) return;
  std::string error;
  if (!g.SavePNG(std::string(dir) + "/" + name + ".png", &error))
    std::fprintf(stderr, "FrameBench: %s\n", error.c_str());
}

void Require(bool ok, const std::string& what) {
  if (ok) return;
  std::fprintf(stderr, "FrameBench: %s\n", what.c_str());
  std::abort();
}

struct EngineScene {
  Runtime rt{TestPaths::Content()};
  RenderSystem* render = nullptr;
  Layout layout;

  explicit EngineScene(bool draw) {
    Screen::SetSize(kWidth, kHeight);
    rt.NewScene("Bench");
    AnimationSystem::Ensure(rt);
    std::string error;
    auto system = RenderSystem::CreateHeadless(rt, kWidth, kHeight, &error);
    Require(system != nullptr, error);
    render = &rt.AddSystem(std::move(system));
    render->SetDrawEveryFrame(draw);

    GameObject& cam = rt.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 0, -10});
    cam.AddComponent<Camera>().backgroundColor = {0.1f, 0.5f, 0.2f, 1};

    ContentErrors errors;
    auto controller = AnimatorController::FromJson(json::parse(kController), "bench_walk", "FrameBench",
                                                   errors, &rt.assets());
    Require(controller != nullptr, "the controller does not load");
    auto ant = AssetTraits<Sprite>::Load(rt.assets(), "ant_0", &error);
    Require(ant != nullptr, error);
    for (int i = 0; i < kSprites; ++i) {
      const Placement& p = layout.sprites[i];
      GameObject& spot = rt.CreateObject("Spot" + std::to_string(i));
      spot.transform().SetPosition({p.position.x, p.position.y, 0});
      spot.transform().SetLocalEulerAngles({0, 0, p.angle});
      GameObject& bug = rt.CreateObject("Bug", &spot);
      bug.AddComponent<SpriteRenderer>().SetSprite(ant);
      auto& animator = bug.AddComponent<Animator>();
      animator.controller = controller;
      animator.speed = p.speed;
    }

    auto star = AssetTraits<Sprite>::Load(rt.assets(), "star_on", &error);
    Require(star != nullptr, error);
    auto button = AssetTraits<Sprite>::Load(rt.assets(), "button_blue", &error);
    Require(button != nullptr, error);
    GameObject& canvas = rt.CreateObject("Canvas", nullptr, true);
    canvas.AddComponent<Canvas>().SetSortingLayerName("UI");
    for (int i = 0; i < kUiElements; ++i) {
      GameObject& go = rt.CreateObject("Ui" + std::to_string(i), &canvas, true);
      auto& rect = static_cast<RectTransform&>(go.transform());
      rect.SetAnchoredPosition(layout.ui[i].position);
      switch (i % 3) {
        case 0:
          rect.SetSizeDelta({kImageSize, kImageSize});
          go.AddComponent<Image>().sprite = star;
          break;
        case 1: {
          rect.SetSizeDelta({300, 60});
          auto& text = go.AddComponent<Text>();
          text.fontSize = kFontSize;
          text.horizontalOverflow = HorizontalWrapMode::Overflow;
          text.alignment = TextAnchor::MiddleCenter;
          text.SetText(kLabel);
          break;
        }
        default:
          rect.SetSizeDelta({kButtonWidth, kButtonHeight});
          go.AddComponent<Image>().sprite = button;
          go.AddComponent<Button>();
          break;
      }
    }
    // Warm up: textures rasterised, starts run, the canvas fitted.
    render->RequestFrame();
    rt.Frame(kFrameSeconds);
    rt.Frame(kFrameSeconds);
  }
};

void BM_EngineFrame(benchmark::State& state) {
  EngineScene scene(true);
  const long long before = scene.render->framesDrawn();
  for (auto _ : state) scene.rt.Frame(kFrameSeconds);
  Require(scene.render->framesDrawn() - before == static_cast<long long>(state.iterations()),
          "the engine did not draw every frame");
  state.counters["rasterisations"] = double(scene.render->graphics().cacheStats().rasterisations);
  SavePicture(scene.render->graphics(), "engine");
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

SDL_Texture* Rasterise(SDL_Renderer* renderer, const std::string& sprite, int w, int h) {
  std::ifstream in(std::string(TestPaths::Content()) + "/sprites/" + sprite + ".svg", std::ios::binary);
  const std::string svg{std::istreambuf_iterator<char>(in), {}};
  Require(!svg.empty(), "no sprite " + sprite);
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), int(svg.size()));
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  Require(surface != nullptr, "cannot rasterise " + sprite);
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
  SDL_FreeSurface(surface);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return texture;
}

void BM_SameQuadsRawSdl(benchmark::State& state) {
  auto g = Graphics::CreateHeadless(kWidth, kHeight);
  SDL_Renderer* r = g->sdlRenderer();
  const float spritePx = kSpriteWorldSize * kPixelsPerUnit;
  // SDL's software renderer draws at the truncated destination size; a texture of exactly that
  // size skips a scaling pass per sprite, as the engine's cache arranges for its own textures.
  const int spriteEdge = int(spritePx);
  SDL_Texture* frames[2] = {Rasterise(r, "ant_0", spriteEdge, spriteEdge),
                            Rasterise(r, "ant_1", spriteEdge, spriteEdge)};
  SDL_Texture* star = Rasterise(r, "star_on", int(kImageSize), int(kImageSize));
  SDL_Texture* button = Rasterise(r, "button_blue", int(kButtonWidth), int(kButtonHeight));
  std::string error;
  TextStyle style;
  style.sizePx = kFontSize;
  auto label = g->text().Get(kLabel, style, &error);
  Require(label && label->sdlTexture(), error);
  const Layout layout;

  // UI rectangles in screen pixels, worked out once: the raw path does no layout.
  std::vector<SDL_FRect> uiRects;
  for (int i = 0; i < kUiElements; ++i) {
    const Vector2 c{kWidth * 0.5f + layout.ui[i].position.x, kHeight * 0.5f - layout.ui[i].position.y};
    const Vector2 size = i % 3 == 0   ? Vector2{kImageSize, kImageSize}
                         : i % 3 == 1 ? label->size()
                                      : Vector2{kButtonWidth, kButtonHeight};
    uiRects.push_back({c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y});
  }
  const SDL_FPoint centre{spritePx * 0.5f, spritePx * 0.5f};
  long long frame = 0;
  for (auto _ : state) {
    SDL_SetRenderDrawColor(r, 26, 128, 51, 255);
    SDL_RenderClear(r);
    const double now = double(frame) * kFrameSeconds;
    for (const Placement& p : layout.sprites) {
      const double t = now * p.speed;
      const float sway = SwayAt(t), rad = p.angle * kDeg2Rad;
      const Vector2 world{p.position.x + std::cos(rad) * sway, p.position.y + std::sin(rad) * sway};
      const SDL_FRect dst{kWidth * 0.5f + world.x * kPixelsPerUnit - centre.x,
                          kHeight * 0.5f - world.y * kPixelsPerUnit - centre.y, spritePx, spritePx};
      SDL_RenderCopyExF(r, frames[FrameAt(t)], nullptr, &dst, -p.angle, &centre, SDL_FLIP_NONE);
    }
    for (int i = 0; i < kUiElements; ++i) {
      SDL_Texture* tex = i % 3 == 0 ? star : i % 3 == 1 ? label->sdlTexture() : button;
      SDL_RenderCopyF(r, tex, nullptr, &uiRects[i]);
    }
    SDL_RenderFlush(r);
    ++frame;
  }
  SavePicture(*g, "raw");
  for (SDL_Texture* t : {frames[0], frames[1], star, button}) SDL_DestroyTexture(t);
}
BENCHMARK(BM_SameQuadsRawSdl)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_EngineOwnWork(benchmark::State& state) {
  EngineScene scene(false);
  const long long before = scene.render->framesDrawn();
  size_t renderers = 0;
  for (auto _ : state) {
    scene.rt.Frame(kFrameSeconds);
    renderers = scene.render->CollectRenderers().size();
  }
  Require(scene.render->framesDrawn() == before, "the render system drew");
  Require(renderers == kSprites + 1, "expected every sprite and the canvas to be collected");
}
BENCHMARK(BM_EngineOwnWork)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace
}  // namespace Engine
