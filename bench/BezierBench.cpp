#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "utility/Bezier.hpp"

namespace {

using Engine::Vector3;
using Swatfall::Utility::Bezier;

// A winding path of 12 way points across a portrait play area (half height 10 units).
std::vector<Vector3> WayPoints() {
  std::vector<Vector3> points;
  for (int i = 0; i < 12; ++i) {
    const float y = 9.0f - 1.6f * static_cast<float>(i);
    const float x = (i % 2 == 0 ? -4.0f : 4.0f) + std::sin(static_cast<float>(i)) * 0.8f;
    points.push_back({x, y, 0.0f});
  }
  return points;
}

// What a path does once when it is created: fit the curves, keep the adaptive polyline.
void BM_BuildPolylineFrom12WayPoints(benchmark::State& state) {
  const std::vector<Vector3> wayPoints = WayPoints();
  Bezier bezier;
  std::size_t points = 0;
  for (auto _ : state) {
    bezier.Interpolate(wayPoints, 0.3f);
    std::vector<Vector3> line = bezier.GetDrawingPoints2();
    points = line.size();
    benchmark::DoNotOptimize(line.data());
  }
  state.counters["points"] = static_cast<double>(points);
}
BENCHMARK(BM_BuildPolylineFrom12WayPoints);

}  // namespace
