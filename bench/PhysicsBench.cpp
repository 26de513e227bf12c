// The point query among many drawn box colliders (the tap on a creature), and a physics step
// with many kinematic boxes that all moved (creatures walking their paths).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/physics/Physics2D.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "engine/render/Renderer.hpp"
#include "tests/support/TestPaths.hpp"

namespace {

using namespace Engine;

class BenchSprite : public Renderer {
 public:
  void Draw(RenderContext&) override {}
};

/// A fixed pseudo-random sequence in [0, 1), so every run measures the same layout.
struct Lcg {
  unsigned state = 12345u;
  float Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 16777216.0f;
  }
};

struct Field {
  Runtime rt{TestPaths::Content()};
  PhysicsSystem& physics = rt.AddSystem(std::make_unique<PhysicsSystem>(rt));
  std::vector<GameObject*> objects;
  std::vector<Vector2> taps;

  /// `count` turned boxes of `scale` x (0.5 to 1.5) units a side, spread over an 18 x 20 unit
  /// play field. At scale 1 and 2,000 boxes a point lies in about five boxes at once.
  Field(int count, bool kinematic, float scale = 1.0f) {
    rt.NewScene("Bench");
    Lcg rng;
    for (int i = 0; i < count; ++i) {
      GameObject& go = rt.CreateObject("Creature");
      go.transform().SetPosition({rng.Next() * 18 - 9, rng.Next() * 20 - 10, 0});
      go.transform().SetLocalEulerAngles({0, 0, rng.Next() * 360});
      go.AddComponent<BoxCollider2D>().SetSize(Vector2{0.5f + rng.Next(), 0.5f + rng.Next()} * scale);
      if (kinematic) go.AddComponent<Rigidbody2D>().SetBodyType(RigidbodyType2D::Kinematic);
      go.AddComponent<BenchSprite>().sortingOrder = i % 7;
      objects.push_back(&go);
    }
    for (int i = 0; i < 256; ++i) taps.push_back({rng.Next() * 18 - 9, rng.Next() * 20 - 10});
    rt.Frame(0.02);
  }
};

// Args: box count, box scale in percent.
void BM_PointQuery(benchmark::State& state) {
  Field field(static_cast<int>(state.range(0)), true, static_cast<float>(state.range(1)) / 100.0f);
  size_t i = 0, hits = 0;
  for (auto _ : state) {
    Collider2D* c = Physics2D::OverlapPoint(field.rt, field.taps[i++ & 255]);
    hits += c != nullptr;
    benchmark::DoNotOptimize(c);
  }
  state.counters["hitRate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PointQuery)->Args({1000, 100})->Args({2000, 100})->Args({2000, 50});

// The game's case: every creature moved in this frame's Update, then one tap.
void BM_MoveAllThenPointQuery(benchmark::State& state) {
  Field field(static_cast<int>(state.range(0)), true);
  size_t i = 0;
  float dx = 0.01f;
  for (auto _ : state) {
    for (GameObject* go : field.objects) {
      Vector3 p = go->transform().localPosition();
      go->transform().SetLocalPosition({p.x + dx, p.y, 0});
    }
    dx = -dx;
    benchmark::DoNotOptimize(Physics2D::OverlapPoint(field.rt, field.taps[i++ & 255]));
  }
}
BENCHMARK(BM_MoveAllThenPointQuery)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_StepMovedKinematicBoxes(benchmark::State& state) {
  Field field(static_cast<int>(state.range(0)), true);
  float dx = 0.02f;
  for (auto _ : state) {
    for (GameObject* go : field.objects) {
      Vector3 p = go->transform().localPosition();
      go->transform().SetLocalPosition({p.x + dx, p.y + dx, 0});
    }
    dx = -dx;
    field.physics.OnPhysicsStep(0.02f);
  }
}
BENCHMARK(BM_StepMovedKinematicBoxes)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
