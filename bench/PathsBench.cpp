#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/AssetDatabase.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "game/paths/Path.hpp"
#include "game/paths/PathObjectMove.hpp"
#include "tests/support/TestPaths.hpp"
#include "utility/Bezier.hpp"

namespace {

using namespace Engine;
using Swatfall::Game::Path;
using Swatfall::Game::PathObjectMove;

/// The names of the authored path templates ("paths/zigzag_down", ...), sorted.
std::vector<std::string> PathTemplateNames() {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(TestPaths::Content("/templates/paths")))
    if (e.path().extension() == ".json") names.push_back("paths/" + e.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

// What every path does once when it is created: fit the curves through its way points and keep
// the adaptive polyline. All authored paths per iteration.
void BM_BuildPolylinesOfAllPaths(benchmark::State& state) {
  Runtime rt(TestPaths::Content());
  std::vector<std::vector<Vector3>> wayPoints;
  for (const auto& name : PathTemplateNames()) {
    std::string err;
    GameObject* t = rt.assets().Template(name, &err);
    if (!t) {
      state.SkipWithError(err.c_str());
      return;
    }
    std::vector<Vector3> pts;
    for (const auto& p : t->GetComponent<Path>()->points) pts.push_back(p->position());
    wayPoints.push_back(std::move(pts));
  }
  Swatfall::Utility::Bezier bezier;
  size_t total = 0;
  for (auto _ : state) {
    total = 0;
    for (const auto& pts : wayPoints) {
      bezier.Interpolate(pts, 0.3f);
      std::vector<Vector3> line = bezier.GetDrawingPoints2();
      total += line.size();
      benchmark::DoNotOptimize(line.data());
    }
  }
  state.counters["paths"] = static_cast<double>(wayPoints.size());
  state.counters["points"] = static_cast<double>(total);
}
BENCHMARK(BM_BuildPolylinesOfAllPaths)->Unit(benchmark::kMicrosecond);

/// 1,000 creatures walking a long looping path under one parent, as on the play screen.
struct Crowd {
  Runtime rt{TestPaths::Content()};
  std::vector<PathObjectMove*> movers;

  explicit Crowd(int count) {
    rt.NewScene("Bench");
    std::string err;
    GameObject* t = rt.assets().Template("paths/loop_double", &err);
    Path* path = rt.Instantiate(*t, {0, 0, 0}, {})->GetComponent<Path>();
    path->destoryObjectsOnReachEnd = false;
    GameObject& parent = rt.CreateObject("FlyObjects");
    for (int i = 0; i < count; ++i) {
      GameObject& go = rt.CreateObject("Bug", &parent);
      auto& m = go.AddComponent<PathObjectMove>();
      m.path = Ref<Path>(path);
      m.speed = 2.0f;
      m.minReachOffset = 0.1f;
      m.MoveToStart();
      movers.push_back(&m);
    }
    rt.Frame(1.0 / 60.0);  // first-frame set-up of every mover
    // Spread them along the path so that reaches happen at a steady rate.
    for (int f = 0; f < 200; ++f)
      for (size_t i = 0; i < movers.size(); i += 1 + static_cast<size_t>(f % 7))
        movers[i]->Step(1.0f / 60.0f);
  }
};

// The movement step alone, 1,000 creatures, one frame.
void BM_Move1000CreaturesStep(benchmark::State& state) {
  Crowd crowd(1000);
  for (auto _ : state)
    for (PathObjectMove* m : crowd.movers) m->Step(1.0f / 60.0f);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Move1000CreaturesStep)->Unit(benchmark::kMicrosecond);

// A whole engine frame with 1,000 walking creatures (their Update is the only game code).
void BM_Frame1000Creatures(benchmark::State& state) {
  Crowd crowd(1000);
  for (auto _ : state) crowd.rt.Frame(1.0 / 60.0);
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Frame1000Creatures)->Unit(benchmark::kMicrosecond);

}  // namespace
