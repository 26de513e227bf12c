/*
 * Checks the static random generator that gameplay draws from, through fixed seeds so that each
 * run sees the same numbers. Some tests pin exact outputs, others draw thousands of values and
 * check bounds, coverage or spread. All of them work on one shared state, so a test first seeds or
 * sets it before relying on a sequence, and the fixture puts the earlier state back afterwards.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <map>
#include <vector>

#include "engine/platform/Random.hpp"

namespace Engine {
namespace {

class RandomTest : public testing::Test {
 protected:
  void SetUp() override { saved_ = Random::state(); }
  void TearDown() override { Random::SetState(saved_); }

  Random::State saved_;
};

// The pinned values guard replays: they must come out the same on every platform and compiler.
TEST_F(RandomTest, CoreMatchesTheXoshiro128StarStarReference) {
  // The first output can be checked by hand from the second word: rotl(2 * 5, 7) * 9 = 1280 * 9 =
  // 11520. That step turns the second word into 0, hence the 0 that follows.
  Random::SetState({{1, 2, 3, 4}});
  const std::vector<uint32_t> expected = {11520, 0, 5927040, 70819200, 2031721883, 1637235492};
  for (uint32_t e : expected) EXPECT_EQ(Random::NextUInt(), e);
}

TEST_F(RandomTest, SeededSequencesArePinned) {
  Random::InitState(1);
  for (uint32_t e : {2442144158u, 3238099751u, 3819917871u, 2104621829u}) EXPECT_EQ(Random::NextUInt(), e);

  // Reseeding lines these draws up with the raw outputs above: 2442144158 / 2^32 is about 0.5686,
  // which gives 56 in a span of 100.
  Random::InitState(1);
  for (int e : {56, 75, 88, 49, 47, 98, 35, 53}) EXPECT_EQ(Random::Range(0, 100), e);

  Random::InitState(42);
  for (int e : {1, -4, -4, 3, -5, -5, -5, -3}) EXPECT_EQ(Random::Range(-5, 5), e);

  Random::InitState(7);
  // Comparing bit patterns catches a difference in the last place; 0x3e6f7089 is about 0.2338.
  for (uint32_t bits : {0x3e6f7089u, 0x3f0321aau, 0x3ee5d821u, 0x3e30dc41u}) {
    EXPECT_EQ(std::bit_cast<uint32_t>(Random::value()), bits);
  }
}

TEST_F(RandomTest, DefaultSeedIsOne) {
  Random::InitState(Random::kDefaultSeed);
  const Random::State seeded = Random::state();
  Random::InitState(2);
  EXPECT_NE(Random::state(), seeded);
  EXPECT_EQ(Random::kDefaultSeed, 1u);
}

TEST_F(RandomTest, StateRestoresTheSequence) {
  Random::InitState(99);
  // Moves past the freshly seeded state, so restoring the snapshot differs from seeding with 99
  // again.
  Random::NextUInt();
  const Random::State snapshot = Random::state();
  std::vector<int> first, second;
  for (int i = 0; i < 10; ++i) first.push_back(Random::Range(0, 1000));
  Random::SetState(snapshot);
  for (int i = 0; i < 10; ++i) second.push_back(Random::Range(0, 1000));
  EXPECT_EQ(first, second);
}

TEST_F(RandomTest, AllZeroStateDoesNotStick) {
  Random::SetState({});
  // Xoshiro maps an all-zero state to itself and would return 0 forever. One zero draw is
  // legitimate, so three are combined.
  EXPECT_NE(Random::NextUInt() | Random::NextUInt() | Random::NextUInt(), 0u);
}

TEST_F(RandomTest, IntRangeStaysInHalfOpenIntervalAndHitsEveryValue) {
  Random::InitState(5);
  const struct { int min, max; } cases[] = {{0, 10}, {-3, -1}, {7, 8}, {-2, 3}};
  for (const auto& c : cases) {
    std::map<int, int> seen;
    for (int i = 0; i < 2000; ++i) {
      const int v = Random::Range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
      ++seen[v];
    }
    EXPECT_EQ(static_cast<int>(seen.size()), c.max - c.min) << c.min << ".." << c.max;
  }
}

TEST_F(RandomTest, IntRangeHandlesEmptyAndExtremeBounds) {
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(7, 3), 7);
  EXPECT_EQ(Random::Range(INT_MAX, INT_MIN), INT_MAX);
  bool negative = false, positive = false;
  for (int i = 0; i < 200; ++i) {
    // This span is 2^32 - 1, too wide for a signed int subtraction.
    const int v = Random::Range(INT_MIN, INT_MAX);
    EXPECT_LT(v, INT_MAX);
    (v < 0 ? negative : positive) = true;
  }
  EXPECT_TRUE(negative && positive);
}

TEST_F(RandomTest, IntRangeIsUniform) {
  // Spans that do not divide 2^32 are where a plain modulo would be biased.
  Random::InitState(11);
  constexpr int kBuckets = 6, kDraws = 60000;
  int counts[kBuckets] = {};
  // The draw is used directly as an index, so the upper bound must stay exclusive.
  for (int i = 0; i < kDraws; ++i) ++counts[Random::Range(0, kBuckets)];
  double chiSquare = 0;
  const double expected = double(kDraws) / kBuckets;
  for (int c : counts) chiSquare += (c - expected) * (c - expected) / expected;
  EXPECT_LT(chiSquare, 20.5);  // p < 0.001 for 5 degrees of freedom
}

TEST_F(RandomTest, FloatRangeStaysInClosedInterval) {
  Random::InitState(3);
  const struct {
    float min, max;
  } cases[] = {{0.0f, 1.0f}, {-2.5f, -0.5f}, {10.0f, 10.0001f}, {-FLT_MAX, FLT_MAX}, {1e30f, 3e38f}};
  for (const auto& c : cases) {
    double sum = 0;
    for (int i = 0; i < 5000; ++i) {
      const float v = Random::Range(c.min, c.max);
      ASSERT_TRUE(std::isfinite(v));
      ASSERT_GE(v, c.min);
      ASSERT_LE(v, c.max);
      sum += v;
    }
    const double mid = 0.5 * double(c.min) + 0.5 * double(c.max);
    // Taken in double because FLT_MAX - (-FLT_MAX) overflows a float.
    const double width = double(c.max) - double(c.min);
    // The mean of 5000 uniform draws has a standard error near 0.4% of the width, so 2% leaves
    // ample room.
    EXPECT_NEAR(sum / 5000, mid, 0.02 * width) << c.min << ".." << c.max;
  }
  EXPECT_EQ(Random::Range(2.0f, 2.0f), 2.0f);
  EXPECT_EQ(Random::Range(3.0f, -1.0f), 3.0f);
}

TEST_F(RandomTest, ValueCoversTheUnitInterval) {
  Random::InitState(8);
  float lo = 1, hi = 0;
  for (int i = 0; i < 20000; ++i) {
    const float v = Random::value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_LT(lo, 0.001f);
  EXPECT_GT(hi, 0.999f);
}

}  // namespace
}  // namespace Engine
