#include "engine/platform/Random.hpp"

#include <cassert>
#include <cmath>

namespace Engine {

namespace {

Random::State Seeded(uint32_t seed) {
  // A splitmix-style mix spreads the seed over the whole state. The mix is a bijection of four
  // distinct inputs, so at most one word is zero and the all-zero state (a fixed point of
  // xoshiro) cannot occur.
  Random::State state;
  uint32_t x = seed;
  for (uint32_t& word : state.s) {
    x += 0x9E3779B9u;
    uint32_t z = x;
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    word = z ^ (z >> 16);
  }
  return state;
}

Random::State& Current() {
  static Random::State state = Seeded(Random::kDefaultSeed);
  return state;
}

uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

}  // namespace

void Random::InitState(uint32_t seed) { Current() = Seeded(seed); }

uint32_t Random::NextUInt() {
  std::array<uint32_t, 4>& s = Current().s;
  const uint32_t result = Rotl(s[1] * 5, 7) * 9;
  const uint32_t t = s[1] << 9;
  s[2] ^= s[0];
  s[3] ^= s[1];
  s[1] ^= s[2];
  s[0] ^= s[3];
  s[2] ^= t;
  s[3] = Rotl(s[3], 11);
  return result;
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // The span fits in 32 bits even for [INT_MIN, INT_MAX). Lemire's multiply-and-reject gives an
  // unbiased draw with no division in the common case.
  const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
  uint64_t product = static_cast<uint64_t>(NextUInt()) * span;
  uint32_t low = static_cast<uint32_t>(product);
  if (low < span) {
    const uint32_t threshold = (0u - span) % span;
    while (low < threshold) {
      product = static_cast<uint64_t>(NextUInt()) * span;
      low = static_cast<uint32_t>(product);
    }
  }
  return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(product >> 32));
}

float Random::value() {
  // 24 bits fill a float's mantissa exactly; the division is correctly rounded everywhere and
  // maps the largest draw to exactly 1.
  return static_cast<float>(NextUInt() >> 8) / 16777215.0f;
}

float Random::Range(float min, float max) {
  assert(std::isfinite(min) && std::isfinite(max));
  if (!(max > min)) return min;
  const float t = value();
  // Each product is its own statement so no compiler fuses it into an FMA, which would change
  // the last bit on some processors. Across zero, blend the ends so max - min cannot overflow.
  float result;
  if (min <= 0.0f && max >= 0.0f) {
    const float high = t * max;
    const float low = (1.0f - t) * min;
    result = high + low;
  } else {
    const float offset = t * (max - min);
    result = min + offset;
  }
  return std::fmin(std::fmax(result, min), max);
}

Random::State Random::state() { return Current(); }

void Random::SetState(const State& state) {
  // An all-zero state would stick at zero forever; treat it as the default seed.
  const bool allZero = state.s[0] == 0 && state.s[1] == 0 && state.s[2] == 0 && state.s[3] == 0;
  Current() = allZero ? Seeded(kDefaultSeed) : state;
}

}  // namespace Engine
