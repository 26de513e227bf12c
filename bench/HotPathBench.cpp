// Per-frame work that should cost nothing when nothing changes, or stay linear when much does:
// sorting many renderers across the sorting layers, idle frames of a dialog with many laid-out
// children, Transform::version deep in a tree, and a mass squash (1,000 pooled creatures
// destroyed in one frame).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/content/Registry.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/ContentSizeFitter.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/VerticalLayoutGroup.hpp"
#include "game/paths/PathObject.hpp"
#include "game/paths/Paths.hpp"
#include "tests/support/TestPaths.hpp"

namespace {

using namespace Engine;
constexpr double kFrame = 1.0 / 60.0;

// 3,000 sprite renderers over every layer (and one unknown name), orders mixed.
void BM_SortRenderersAcrossLayers(benchmark::State& state) {
  Runtime rt{TestPaths::Content()};
  RenderSystem& render = rt.AddSystem(RenderSystem::CreateHeadless(rt, 64, 64));
  rt.NewScene("Bench");
  const char* layers[] = {"Background", "Default", "Creatures", "Effects",
                          "Foreground", "UI",      "Overlay",   "Nope"};
  for (int i = 0; i < 3000; ++i) {
    auto& r = rt.CreateObject("R" + std::to_string(i)).AddComponent<SpriteRenderer>();
    r.SetSortingLayerName(layers[i % 8]);
    r.sortingOrder = (i * 7919) % 13;
  }
  for (auto _ : state) benchmark::DoNotOptimize(render.CollectRenderers().data());
  state.SetItemsProcessed(state.iterations() * 3000);
}
BENCHMARK(BM_SortRenderersAcrossLayers)->Unit(benchmark::kMicrosecond);

// A scrolling dialog: a vertical group sized by a fitter, 200 rows of image + label parts,
// idle frames (nothing changes) of the whole engine frame.
void BM_IdleDialogLayout(benchmark::State& state) {
  Runtime rt{TestPaths::Content()};
  rt.NewScene("Bench");
  GameObject& canvas = rt.CreateObject("Canvas", nullptr, true);
  canvas.AddComponent<Canvas>();
  static_cast<RectTransform&>(canvas.transform()).SetSizeDelta({1080, 1920});
  GameObject& content = rt.CreateObject("Content", &canvas, true);
  auto& group = content.AddComponent<VerticalLayoutGroup>();
  group.spacing = 8;
  group.childControlWidth = group.childForceExpandWidth = true;
  content.AddComponent<ContentSizeFitter>().verticalFit = FitMode::PreferredSize;
  for (int i = 0; i < 200; ++i) {
    GameObject& row = rt.CreateObject("Row" + std::to_string(i), &content, true);
    static_cast<RectTransform&>(row.transform()).SetSizeDelta({0, 120});
    row.AddComponent<Image>();
    for (int k = 0; k < 3; ++k) rt.CreateObject("Part", &row, true).AddComponent<Image>();
  }
  rt.Run(3, kFrame);
  for (auto _ : state) rt.Frame(kFrame);
}
BENCHMARK(BM_IdleDialogLayout)->Unit(benchmark::kMicrosecond);

// version() of the 1,000 leaves hanging off a 32-deep chain, after the chain's middle moved.
void BM_TransformVersionDeep(benchmark::State& state) {
  Runtime rt{TestPaths::Content()};
  rt.NewScene("Bench");
  std::vector<Transform*> chain;
  GameObject* parent = nullptr;
  for (int d = 0; d < 32; ++d) {
    parent = &rt.CreateObject("N" + std::to_string(d), parent);
    chain.push_back(&parent->transform());
  }
  std::vector<Transform*> leaves;
  for (int i = 0; i < 1000; ++i) leaves.push_back(&rt.CreateObject("Leaf", parent).transform());
  float x = 0.0f;
  for (auto _ : state) {
    chain[16]->SetLocalPosition({x += 0.01f, 0, 0});
    unsigned long long sum = 0;
    for (Transform* t : leaves) sum += t->version();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_TransformVersionDeep)->Unit(benchmark::kMicrosecond);

// Stands in for the sound player, which gets a delayed call for each creature that explodes.
class Chime : public Component {
 public:
  void Ring() {}
};
ENGINE_REGISTER(Chime) { type.Method("Ring", &Chime::Ring); }

// Pooled creatures under one parent, all destroyed in the same frame (a mass squash): the frame
// that destroys them. The second argument: a delayed call pending per creature elsewhere.
void BM_MassSquash(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const bool delayedCalls = state.range(1) != 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto rt = std::make_unique<Runtime>(TestPaths::Content());
    rt->NewScene("Bench");
    rt->CreateObject("Paths").AddComponent<Swatfall::Game::Paths>();
    GameObject& holder = rt->CreateObject("PathObjects");
    auto& chime = rt->CreateObject("Chime").AddComponent<Chime>();
    if (delayedCalls)
      for (int i = 0; i < count; ++i) chime.Invoke("Ring", 100.0f);
    std::vector<GameObject*> creatures;
    for (int i = 0; i < count; ++i) {
      GameObject& go = rt->CreateObject("Bug", &holder);
      go.AddComponent<SpriteRenderer>();
      Swatfall::Game::Paths::instance->AddToPool(&go.AddComponent<Swatfall::Game::PathObject>());
      creatures.push_back(&go);
    }
    rt->Frame(kFrame);
    state.ResumeTiming();
    for (GameObject* go : creatures) rt->Destroy(go);
    rt->Frame(kFrame);
    state.PauseTiming();
    Swatfall::Game::Paths::instance = nullptr;
    rt.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_MassSquash)
    ->Args({100, 0})
    ->Args({1000, 0})
    ->Args({4000, 0})
    ->Args({1000, 1})
    ->Args({4000, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
