#pragma once

#include <array>
#include <cstdint>

namespace Engine {

/// The one seeded generator of the process (xoshiro128**). The same seed gives the same sequence
/// on every platform and standard library, so runs replay exactly. Main thread only.
/// Until InitState is called the generator behaves as if seeded with kDefaultSeed.
class Random {
 public:
  struct State {
    std::array<uint32_t, 4> s{};
    friend bool operator==(const State&, const State&) = default;
  };

  static constexpr uint32_t kDefaultSeed = 1;

  Random() = delete;

  static void InitState(uint32_t seed);
  /// Uniform in [min, max); min when max <= min.
  static int Range(int min, int max);
  /// Uniform in [min, max], both ends reachable; min when max <= min. Bounds must be finite.
  static float Range(float min, float max);
  /// Uniform in [0, 1], both ends reachable, in steps of 2^-24.
  static float value();

  static State state();
  static void SetState(const State& state);

  /// The raw 32-bit output; the other calls are built on it.
  static uint32_t NextUInt();
};

}  // namespace Engine
