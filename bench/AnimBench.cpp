// Cost of the animate phase with a play field of creatures: 500 animators, each cycling two
// sprite frames and moving along a position curve.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationSystem.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/content/AssetDatabase.hpp"
#include "engine/content/Registry.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "tests/support/TestPaths.hpp"

namespace Engine {
namespace {

// Stands in for a sprite renderer: a "sprite" field read from {"sprite": name}.
struct AnimBenchSpriteSlot {
  std::string sprite;
};
class AnimBenchSprite : public Component {
 public:
  AnimBenchSpriteSlot sprite;
};
ENGINE_REGISTER(AnimBenchSprite) {
  RegisterStruct<AnimBenchSpriteSlot>("AnimBenchSpriteSlot").Field("sprite", &AnimBenchSpriteSlot::sprite);
  type.Field("sprite", &AnimBenchSprite::sprite);
}

constexpr int kAnimators = 500;
constexpr double kFrame = 1.0 / 60.0;

const char* kWalk = R"({
  "states": {"Walk": {"clip": {"length": 0.4, "loop": true, "curves": [
    {"property": "sprite", "keys": [[0, "ant_0"], [0.2, "ant_1"]]},
    {"property": "position", "keys": [[0, [0, 0]], [0.2, [0.1, 0.05]], [0.4, [0, 0]]], "ease": "easeInOut"}
  ]}}}
})";

struct Field {
  Runtime rt{TestPaths::Content()};
  AnimationSystem* system = nullptr;

  Field() {
    rt.NewScene("Bench");
    ContentErrors errors;
    auto controller = AnimatorController::FromJson(json::parse(kWalk), "walk", "bench", errors, &rt.assets());
    for (int i = 0; i < kAnimators; ++i) {
      GameObject& go = rt.CreateObject("Creature" + std::to_string(i));
      go.AddComponent<AnimBenchSprite>();
      Animator& a = go.AddComponent<Animator>();
      a.controller = controller;
      a.speed = 1.0f + static_cast<float>(i % 7) * 0.05f;  // out of step, as spawned creatures are
    }
    rt.Frame(kFrame);  // binds every curve
    system = rt.GetSystem<AnimationSystem>();
  }
};

void BM_AnimatePhase500(benchmark::State& state) {
  Field field;
  for (auto _ : state) field.system->OnAnimate();  // advances by the last frame's 1/60 s
  state.SetItemsProcessed(state.iterations() * kAnimators);
  state.counters["animators"] = kAnimators;
}
BENCHMARK(BM_AnimatePhase500)->Unit(benchmark::kMicrosecond);

void BM_WholeFrame500(benchmark::State& state) {
  Field field;
  for (auto _ : state) field.rt.Frame(kFrame);
  state.SetItemsProcessed(state.iterations() * kAnimators);
}
BENCHMARK(BM_WholeFrame500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Engine
