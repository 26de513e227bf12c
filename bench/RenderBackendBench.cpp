// One busy frame at 1080x1920 on the software renderer: 500 rotated 96 px sprites and 150 UI
// quads (half nine-sliced panels, half plain buttons). Drawn through Graphics, and the same quads
// submitted straight to SDL with textures made up front, to show what the API layer costs.
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/backend/Graphics.hpp"
#include "engine/render/backend/NineSlice.hpp"

namespace Engine {
namespace {

constexpr int kWidth = 1080, kHeight = 1920, kSprites = 500, kUiQuads = 150;
constexpr float kSpriteSize = 96.0f;

constexpr std::string_view kCreatureSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 140 140">
  <ellipse cx="70" cy="75" rx="38" ry="52" fill="#5a3d1e"/>
  <circle cx="70" cy="28" r="20" fill="#3b2712"/>
  <path d="M32 60 C 5 40, 5 100, 30 90 M108 60 C 135 40, 135 100, 110 90" stroke="#2a1a0a" stroke-width="6" fill="none"/>
</svg>)";
constexpr std::string_view kPanelSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 60 60">
  <rect x="0" y="0" width="60" height="60" rx="18" fill="#223355"/>
  <rect x="6" y="6" width="48" height="48" rx="12" fill="#446699"/>
</svg>)";
constexpr std::string_view kButtonSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">
  <circle cx="50" cy="50" r="48" fill="#e0a020"/><circle cx="50" cy="50" r="30" fill="#ffffff" opacity="0.6"/>
</svg>)";

// Aborts on a sprite that fails to load, so callers can dereference the result without a check.
std::shared_ptr<Sprite> MakeSprite(std::string_view svg, const char* name) {
  std::string error;
  auto sprite = Sprite::FromBytes({svg.begin(), svg.end()}, SpriteFormat::Svg, name, &error);
  if (!sprite) std::abort();
  return sprite;
}

// Holds the layout both benchmarks draw. The seed is fixed, so each builds its own copy and still
// gets identical quads.
struct Scene {
  struct Placed {
    Vector2 position;
    float angle;
  };
  std::vector<Placed> sprites;
  std::vector<Rect> ui;

  Scene() {
    std::uint32_t state = 12345;
    auto next = [&](float lo, float hi) {
      state = state * 1664525u + 1013904223u;
      // The shift leaves 24 bits, which a float holds exactly; dividing by 2^24 scales them to a
      // fraction of the range.
      return lo + (hi - lo) * float(state >> 8) / float(1 << 24);
    };
    // Braced lists evaluate left to right, so x, y and angle take their numbers from the sequence
    // in a fixed order.
    for (int i = 0; i < kSprites; ++i) sprites.push_back({{next(0, kWidth), next(0, kHeight)}, next(0, 360)});
    for (int i = 0; i < kUiQuads; ++i) {
      const bool panel = i % 2 == 0;
      // Subtracting the panel's 320 x 140 size, rounded up to 160 in height, keeps quads on
      // screen: x stays within 760 and y within 1760.
      ui.push_back(
          {next(0, kWidth - 320), next(0, kHeight - 160), panel ? 320.0f : 120.0f, panel ? 140.0f : 120.0f});
    }
  }
};

void BM_FrameThroughGraphics(benchmark::State& state) {
  auto g = Graphics::CreateHeadless(kWidth, kHeight);
  auto creature = MakeSprite(kCreatureSvg, "creature");
  auto panel = MakeSprite(kPanelSvg, "panel");
  // 18 equals the corner radius in the panel's 60 x 60 drawing, so the rounded corners keep their
  // shape and only the 24-unit middle stretches.
  panel->border = {18, 18, 18, 18};
  auto button = MakeSprite(kButtonSvg, "button");
  Scene scene;
  int frame = 0;
  for (auto _ : state) {
    g->BeginFrame({0.1f, 0.5f, 0.2f, 1});
    for (const auto& s : scene.sprites) {
      // The angle grows by one degree per frame, so no sprite repeats its previous rotation; the
      // pivot puts the position at its centre.
      g->DrawSprite(*creature, s.position, {kSpriteSize, kSpriteSize}, s.angle + frame, false, false,
                    Color::White(), {0.5f, 0.5f});
    }
    for (size_t i = 0; i < scene.ui.size(); ++i) {
      const Rect& r = scene.ui[i];
      if (i % 2 == 0)
        g->DrawSpriteNineSliced(*panel, r, Color::White(), 1.0f);
      else
        g->DrawSprite(*button, {r.x, r.y}, {r.width, r.height}, 0, false, false, Color::White(), {0, 1});
    }
    g->EndFrame();
    ++frame;
  }
  // A total for the whole run, not divided by the number of frames.
  state.counters["rasterisations"] = double(g->cacheStats().rasterisations);
}

// The stream reads the SVG text in place, so that text must outlive the load. The surface can go
// once the texture has its own copy of the pixels. The caller destroys the texture.
SDL_Texture* RasteriseExactly(SDL_Renderer* renderer, std::string_view svg, int w, int h) {
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), int(svg.size()));
  SDL_Surface* surface = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
  SDL_FreeSurface(surface);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return texture;
}

void BM_FrameStraightToSdl(benchmark::State& state) {
  auto g = Graphics::CreateHeadless(kWidth, kHeight);
  SDL_Renderer* r = g->sdlRenderer();
  // The creature and button are rasterised at the size they are drawn, so no scaling is needed;
  // the panel keeps its natural 60 x 60 because its patches are cut from that.
  SDL_Texture* creature = RasteriseExactly(r, kCreatureSvg, 96, 96);
  SDL_Texture* panel = RasteriseExactly(r, kPanelSvg, 60, 60);
  SDL_Texture* button = RasteriseExactly(r, kButtonSvg, 120, 120);
  Scene scene;
  // Nine-slice patches worked out once: the raw path does no per-frame layout at all.
  std::vector<SDL_Rect> patchSrc;
  // Entry k here is the target of source patch k, so both lists must grow together.
  std::vector<SDL_FRect> patchDst;
  for (size_t i = 0; i < scene.ui.size(); i += 2) {
    // Even entries are the panels. With 18 px borders a 320 x 140 panel keeps 18 x 18 corners,
    // while its 24 x 24 middle stretches to 284 x 104.
    NineSlicePatches p = SliceNine({60, 60}, {18, 18, 18, 18}, scene.ui[i], {18, 18, 18, 18});
    for (int k = 0; k < p.count; ++k) {
      const SlicePatch& s = p.patches[k];
      patchSrc.push_back({int(s.src.x), int(s.src.y), int(s.src.width), int(s.src.height)});
      patchDst.push_back({s.dst.x, s.dst.y, s.dst.width, s.dst.height});
    }
  }
  // Serves as both the offset from a sprite's position to its top left corner and the turning
  // point: a sprite at (500, 300) starts at (452, 252).
  const SDL_FPoint centre{kSpriteSize / 2, kSpriteSize / 2};
  int frame = 0;
  for (auto _ : state) {
    // The same background as the other benchmark in bytes: 0.1, 0.5 and 0.2 times 255, rounded.
    SDL_SetRenderDrawColor(r, 26, 128, 51, 255);
    SDL_RenderClear(r);
    for (const auto& s : scene.sprites) {
      const SDL_FRect dst{s.position.x - centre.x, s.position.y - centre.y, kSpriteSize, kSpriteSize};
      SDL_RenderCopyExF(r, creature, nullptr, &dst, s.angle + frame, &centre, SDL_FLIP_NONE);
    }
    for (size_t k = 0; k < patchSrc.size(); ++k) SDL_RenderCopyF(r, panel, &patchSrc[k], &patchDst[k]);
    for (size_t i = 1; i < scene.ui.size(); i += 2) {
      const SDL_FRect dst{scene.ui[i].x, scene.ui[i].y, scene.ui[i].width, scene.ui[i].height};
      SDL_RenderCopyF(r, button, nullptr, &dst);
    }
    // SDL may queue draw calls, so without the flush the loop could time the queueing and not the
    // drawing.
    SDL_RenderFlush(r);
    ++frame;
  }
  // Textures belong to the renderer, so they go while g still keeps it alive.
  SDL_DestroyTexture(creature);
  SDL_DestroyTexture(panel);
  SDL_DestroyTexture(button);
}

BENCHMARK(BM_FrameThroughGraphics)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FrameStraightToSdl)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace Engine
