// Crowded play: level 30's creatures walking level 30's eight paths, 100 to 20,000 of them, each
// frame a whole engine frame (movement, animators, the physics step) plus one tap's hit test.
// The frame cost per creature should not grow with the crowd. BM_CrowdFloor is the floor: the
// same boxes on the same poses put into one Box2D dynamic tree (each frame every creature's box
// moved to its pose) and one point query at the same tap, no engine at all: what any hit test
// over a moving crowd has to pay. (Kinematic bodies moved with SetTransform are no floor: Box2D
// then pairs every proxy again each step, which costs more than the engine does.)
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.hpp"
#include "engine/content/AssetDatabase.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/physics/Physics2D.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "game/paths/Path.hpp"
#include "game/paths/PathObjectMove.hpp"
#include "tests/support/TestPaths.hpp"

namespace {

using namespace Engine;
using Swatfall::Game::Path;
using Swatfall::Game::PathObjectMove;

// Level 30's paths and its creatures (see LevelsManager.json).
const char* const kPaths[] = {"paths/dash_diagonal",        "paths/swoop_middle", "paths/zigzag_up",
                              "paths/cross_right_left_low", "paths/figure_eight", "paths/edge_left_side",
                              "paths/edge_right_side",      "paths/zigzag_down"};
const char* const kCreatures[] = {"creatures/mosquito", "creatures/ant",    "creatures/caterpillar",
                                  "creatures/fly",      "creatures/spider", "creatures/cockroach",
                                  "creatures/bee",      "creatures/beetle", "creatures/ladybug",
                                  "creatures/butterfly"};
constexpr double kFrame = 1.0 / 60.0;
constexpr int kRecordedFrames = 120;

struct Pose {
  b2Vec2 position;
  float angle;
};

struct Crowd {
  Runtime rt{TestPaths::Content()};
  std::vector<GameObject*> creatures;
  std::string error;

  explicit Crowd(int count) {
    rt.AddSystem(std::make_unique<PhysicsSystem>(rt));
    AnimationSystem::Ensure(rt);
    rt.NewScene("Bench");
    std::vector<Path*> paths;
    for (const char* name : kPaths) {
      GameObject* t = rt.assets().Template(name, &error);
      if (!t) return;
      Path* p = rt.Instantiate(*t, {0, 0, 0}, {})->GetComponent<Path>();
      p->destoryObjectsOnReachEnd = false;  // the crowd stays
      paths.push_back(p);
    }
    GameObject& parent = rt.CreateObject("PathObjects");
    std::vector<PathObjectMove*> movers;
    for (int i = 0; i < count; ++i) {
      // A frame makes at most Runtime::kMaxCopiesPerFrame copies: a big crowd arrives over a few.
      if (i > 0 && i % (Runtime::kMaxCopiesPerFrame / 2) == 0) rt.Frame(kFrame);
      GameObject* t = rt.assets().Template(kCreatures[i % std::size(kCreatures)], &error);
      if (!t) return;
      GameObject* go = rt.Instantiate(*t, {0, 0, 0}, {}, &parent.transform());
      auto* m = go->GetComponent<PathObjectMove>();
      m->path = Ref<Path>(paths[static_cast<size_t>(i) % paths.size()]);
      m->MoveToStart();
      movers.push_back(m);
      creatures.push_back(go);
    }
    rt.Frame(kFrame);
    // Spread them along their paths, as a long level would.
    for (int f = 0; f < 300; ++f)
      for (size_t i = 0; i < movers.size(); i += 1 + static_cast<size_t>(f % 5)) movers[i]->Step(kFrame);
    rt.Frame(kFrame);
  }

  /// Where a player would tap: on some creature, a different one each frame.
  Vector2 Tap(size_t frame) const {
    // 7919 is a prime that divides none of the crowd sizes used, so every creature is tapped once
    // before any repeats. With 100 creatures, frames 0, 1 and 2 pick numbers 0, 19 and 38.
    Vector3 p = creatures[(frame * 7919) % creatures.size()]->transform().position();
    return {p.x, p.y};
  }
};

/// One timed frame and its tap, kept out of line so profilers can collect it alone
/// (callgrind --toggle-collect='*PlayFrame*').
[[gnu::noinline]] bool PlayFrame(Crowd& crowd, size_t frame) {
  crowd.rt.Frame(kFrame);
  return Physics2D::OverlapPoint(crowd.rt, crowd.Tap(frame)) != nullptr;
}

void BM_CrowdFrame(benchmark::State& state) {
  Crowd crowd(static_cast<int>(state.range(0)));
  if (!crowd.error.empty()) return state.SkipWithError(crowd.error.c_str());
  size_t frame = 0, hits = 0;
  for (auto _ : state) {
    hits += PlayFrame(crowd, frame++);
  }
  state.counters["creatures"] = static_cast<double>(state.range(0));
  state.counters["perCreature_ns"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["hitRate"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CrowdFrame)->Arg(100)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_CrowdFloor(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  // The engine crowd's poses and boxes over two seconds of play.
  std::vector<std::array<Vector2, 2>> boxes;  // half size, offset
  std::vector<std::vector<Pose>> frames(kRecordedFrames);
  std::vector<b2Vec2> taps;
  {
    Crowd crowd(count);
    if (!crowd.error.empty()) return state.SkipWithError(crowd.error.c_str());
    for (GameObject* go : crowd.creatures) {
      auto* box = go->GetComponent<BoxCollider2D>();
      Vector3 s = go->transform().lossyScale();
      boxes.push_back({Vector2{box->size().x * s.x / 2, box->size().y * s.y / 2},
                       Vector2{box->offset().x * s.x, box->offset().y * s.y}});
    }
    for (int f = 0; f < kRecordedFrames; ++f) {
      crowd.rt.Frame(kFrame);
      for (GameObject* go : crowd.creatures) {
        Vector3 p = go->transform().position();
        frames[f].push_back({{p.x, p.y}, go->transform().eulerAngles().z * kDeg2Rad});
      }
      Vector2 t = crowd.Tap(static_cast<size_t>(f));
      taps.push_back({t.x, t.y});
    }
  }
  // Each creature's box in world space: centre, half extents along its axes, and its angle.
  auto aabbOf = [&](int i, const Pose& pose) {
    const b2Rot r(pose.angle);
    const b2Vec2 half{boxes[i][0].x, boxes[i][0].y};
    const b2Vec2 centre = pose.position + b2Mul(r, b2Vec2{boxes[i][1].x, boxes[i][1].y});
    const b2Vec2 extent{std::abs(r.c) * half.x + std::abs(r.s) * half.y,
                        std::abs(r.s) * half.x + std::abs(r.c) * half.y};
    return b2AABB{centre - extent, centre + extent};
  };
  b2DynamicTree tree;
  std::vector<int32> proxies;
  for (int i = 0; i < count; ++i) proxies.push_back(tree.CreateProxy(aabbOf(i, frames[0][i]), nullptr));
  struct Query {
    const b2DynamicTree* tree;
    b2Vec2 point;
    int found = 0;
    bool QueryCallback(int32) {
      ++found;  // the box's own test is a few instructions more: left out, so this stays a floor
      return true;
    }
  } query{&tree, {}};
  size_t f = 0;
  for (auto _ : state) {
    const std::vector<Pose>& poses = frames[f % kRecordedFrames];
    const std::vector<Pose>& before = frames[(f + kRecordedFrames - 1) % kRecordedFrames];
    for (int i = 0; i < count; ++i)
      tree.MoveProxy(proxies[i], aabbOf(i, poses[i]), poses[i].position - before[i].position);
    query.point = taps[f % kRecordedFrames];
    tree.Query(&query, b2AABB{query.point, query.point});
    ++f;
  }
  benchmark::DoNotOptimize(query.found);
  state.counters["perCreature_ns"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * count,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CrowdFloor)->Arg(100)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
