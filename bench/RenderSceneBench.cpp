// One frame of 500 moving, turning sprites at 1080 x 1920 on the software renderer: drawn by the
// engine (SpriteRenderer through the render system), the same quads submitted straight to
// SDL_RenderCopyExF with a texture made up front, and the engine's own share of a frame
// (moving the transforms, collecting and sorting the renderers, building their matrices)
// without any drawing.
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/backend/Graphics.hpp"
#include "tests/support/TestPaths.hpp"

namespace Engine {
namespace {

constexpr int kWidth = 1080, kHeight = 1920, kSprites = 500;
// 100 x 100 natural pixels = 1 world unit = 96 screen pixels under a camera of half height 10.
constexpr std::string_view kCreatureSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 140 140">
  <ellipse cx="70" cy="75" rx="38" ry="52" fill="#5a3d1e"/>
  <circle cx="70" cy="28" r="20" fill="#3b2712"/>
  <path d="M32 60 C 5 40, 5 100, 30 90 M108 60 C 135 40, 135 100, 110 90" stroke="#2a1a0a" stroke-width="6" fill="none"/>
</svg>)";

struct Placement {
  Vector2 position;  // world units
  float angle;
  float speed;
};

std::vector<Placement> MakePlacements() {
  std::vector<Placement> out;
  std::uint32_t state = 12345;
  auto next = [&](float lo, float hi) {
    state = state * 1664525u + 1013904223u;
    return lo + (hi - lo) * float(state >> 8) / float(1 << 24);
  };
  for (int i = 0; i < kSprites; ++i)
    out.push_back({{next(-5.6f, 5.6f), next(-10, 10)}, next(0, 360), next(-2, 2)});
  return out;
}

// Where sprite i is in frame f: drifting sideways and turning.
Vector2 PositionAt(const Placement& p, int frame) {
  return {p.position.x + std::sin(frame * 0.05f) * p.speed, p.position.y};
}
float AngleAt(const Placement& p, int frame) { return p.angle + frame * p.speed; }

struct EngineScene {
  Runtime rt{TestPaths::Content()};
  RenderSystem* render = nullptr;
  std::vector<Transform*> transforms;
  std::vector<Placement> placements = MakePlacements();

  EngineScene() {
    Screen::SetSize(kWidth, kHeight);
    rt.NewScene("Bench");
    render = &rt.AddSystem(RenderSystem::CreateHeadless(rt, kWidth, kHeight));
    GameObject& cam = rt.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 0, -10});
    cam.AddComponent<Camera>().backgroundColor = {0.1f, 0.5f, 0.2f, 1};
    std::string error;
    auto sprite =
        Sprite::FromBytes({kCreatureSvg.begin(), kCreatureSvg.end()}, SpriteFormat::Svg, "creature", &error);
    for (int i = 0; i < kSprites; ++i) {
      GameObject& go = rt.CreateObject("Bug" + std::to_string(i));
      go.AddComponent<SpriteRenderer>().SetSprite(sprite);
      transforms.push_back(&go.transform());
    }
  }

  void Animate(int frame) {
    for (int i = 0; i < kSprites; ++i) {
      const Placement& p = placements[i];
      Vector2 pos = PositionAt(p, frame);
      transforms[i]->SetLocalPosition({pos.x, pos.y, 0});
      transforms[i]->SetLocalEulerAngles({0, 0, AngleAt(p, frame)});
    }
  }
};

void BM_SceneFrameThroughEngine(benchmark::State& state) {
  EngineScene scene;
  int frame = 0;
  for (auto _ : state) {
    scene.Animate(frame++);
    scene.render->DrawFrame();
  }
  state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_SceneFrameThroughEngine)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SameQuadsStraightToSdl(benchmark::State& state) {
  auto g = Graphics::CreateHeadless(kWidth, kHeight);
  SDL_Renderer* r = g->sdlRenderer();
  SDL_RWops* rw = SDL_RWFromConstMem(kCreatureSvg.data(), static_cast<int>(kCreatureSvg.size()));
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, 96, 96);
  SDL_RWclose(rw);
  SDL_Texture* tex = SDL_CreateTextureFromSurface(r, surface);
  SDL_FreeSurface(surface);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  std::vector<Placement> placements = MakePlacements();
  const float ppu = kHeight / 20.0f;
  int frame = 0;
  for (auto _ : state) {
    SDL_SetRenderDrawColor(r, 25, 128, 51, 255);
    SDL_RenderClear(r);
    for (const Placement& p : placements) {
      Vector2 pos = PositionAt(p, frame);
      const SDL_FRect dst{kWidth * 0.5f + pos.x * ppu - 48, kHeight * 0.5f - pos.y * ppu - 48, 96, 96};
      SDL_RenderCopyExF(r, tex, nullptr, &dst, -AngleAt(p, frame), nullptr, SDL_FLIP_NONE);
    }
    SDL_RenderFlush(r);
    ++frame;
  }
  SDL_DestroyTexture(tex);
  state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_SameQuadsStraightToSdl)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The engine's share: transforms moved and re-evaluated, renderers collected and sorted, and the
// screen matrix of every sprite built, with no backend call.
void BM_EngineWorkWithoutDrawing(benchmark::State& state) {
  EngineScene scene;
  const Matrix2D toScreen = Camera::main(scene.rt)->WorldToViewportMatrix({float(kWidth), float(kHeight)});
  int frame = 0;
  for (auto _ : state) {
    scene.Animate(frame++);
    float sink = 0.0f;
    for (Renderer* r : scene.render->CollectRenderers()) {
      const Matrix2D m = toScreen * static_cast<SpriteRenderer*>(r)->SpriteToWorld();
      sink += m.tx + m.a;
    }
    benchmark::DoNotOptimize(sink);
  }
  state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_EngineWorkWithoutDrawing)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Engine
