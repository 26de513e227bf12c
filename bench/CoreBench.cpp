// The frame loop's own costs: empty updates, waiting routines, copies of templates.
#include <benchmark/benchmark.h>

#include "engine/content/Registry.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "tests/support/TestPaths.hpp"

namespace {

using namespace Engine;

class EmptyUpdate : public Component {
 public:
  void Update() override {}
  int payload = 0;
};

class Sleeper : public Component {
 public:
  Routine Sleep() {
    // At 1/60 s a frame one wait spans about 60,000 frames, so a timed frame normally just passes
    // over sleeping routines.
    for (;;) co_await Wait(1000.0f);
  }
};

ENGINE_REGISTER(EmptyUpdate) { type.Field("payload", &EmptyUpdate::payload); }
ENGINE_REGISTER(Sleeper) {}

void BM_FrameWithEmptyUpdates(benchmark::State& state) {
  Runtime rt(TestPaths::Content());
  rt.NewScene("Bench");
  for (int i = 0; i < 10000; ++i) rt.CreateObject("O" + std::to_string(i)).AddComponent<EmptyUpdate>();
  // One frame runs before the timed loop, keeping the components' first-frame work out of the
  // result.
  rt.Frame(1.0 / 60);
  for (auto _ : state) rt.Frame(1.0 / 60);
  state.SetLabel("10,000 components");
}
BENCHMARK(BM_FrameWithEmptyUpdates)->Unit(benchmark::kMicrosecond);

void BM_FrameWithWaitingRoutines(benchmark::State& state) {
  Runtime rt(TestPaths::Content());
  rt.NewScene("Bench");
  auto& s = rt.CreateObject("S").AddComponent<Sleeper>();
  for (int i = 0; i < 10000; ++i) s.StartCoroutine(s.Sleep());
  rt.Frame(1.0 / 60);
  for (auto _ : state) rt.Frame(1.0 / 60);
  state.SetLabel("10,000 routines");
}
BENCHMARK(BM_FrameWithWaitingRoutines)->Unit(benchmark::kMicrosecond);

void BM_InstantiateTwentyObjectTemplate(benchmark::State& state) {
  Runtime rt(TestPaths::Content());
  rt.NewScene("Bench");
  auto tpl = rt.MakeDetachedObject("Template", false);
  GameObject* parent = tpl.get();
  // Nineteen children plus the root make twenty objects. Children 0 to 3 hang under the root, 4 to
  // 7 under Child3, 8 to 11 under Child7, and so on to 16 to 18 under Child15.
  for (int i = 0; i < 19; ++i) {
    auto child = rt.MakeDetachedObject("Child" + std::to_string(i), false);
    child->AddComponentNoWake(std::make_unique<EmptyUpdate>(), nullptr);
    // Taken before the move below empties child, since this object may become the next parent.
    GameObject* raw = child.get();
    parent->AdoptChildNoNotify(std::move(child));
    if (i % 4 == 3) parent = raw;  // a few levels deep
  }
  tpl->MarkAsTemplate();
  std::vector<GameObject*> made;
  for (auto _ : state) {
    made.push_back(rt.Instantiate(*tpl, {1, 2, 0}, {0, 0, 30}));
    // Copies are destroyed off the clock in batches of 256, which bounds the live objects; the
    // extra frame renews the runtime's limit on copies per frame.
    if (made.size() == 256) {
      state.PauseTiming();
      for (GameObject* g : made) rt.DestroyImmediate(g);
      made.clear();
      rt.Frame(1.0 / 60);
      state.ResumeTiming();
    }
  }
}
BENCHMARK(BM_InstantiateTwentyObjectTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace
