// The sprite texture cache: size buckets, reuse, exact rasters for steady sizes, and the budget.
#include <gtest/gtest.h>

#include "RenderTestSupport.hpp"
#include "engine/render/backend/TextureCache.hpp"

namespace Engine {
namespace {

using namespace RenderTest;

TEST(TextureCache, SizeBucketsAreEighthOctaveStepsAtOrAbove) {
  EXPECT_EQ(TextureCache::SizeBucket(0.0f), 1);
  EXPECT_EQ(TextureCache::SizeBucket(NAN), 1);
  EXPECT_EQ(TextureCache::SizeBucket(64.0f), 64);
  EXPECT_EQ(TextureCache::SizeBucket(256.0f), 256);
  int previous = 1;
  for (float px = 1.5f; px < 3000.0f; px *= 1.013f) {
    const int bucket = TextureCache::SizeBucket(px);
    EXPECT_GE(bucket, px);
    EXPECT_LE(bucket, px * 1.0905f + 1.0f);  // 2^(1/8), plus rounding up to whole pixels
    EXPECT_GE(bucket, previous);
    EXPECT_EQ(TextureCache::SizeBucket(float(bucket)), bucket) << px;
    previous = bucket;
  }
}

class TextureCacheDraws : public testing::Test {
 protected:
  void Draw(float size) {
    g->DrawSprite(*sprite, {100, 100}, {size, size}, 0, false, false, Color::White(), {0.5f, 0.5f});
  }
  std::unique_ptr<Graphics> g = MakeGraphics();
  std::shared_ptr<Sprite> sprite = LoadSprite("square.svg");
};

TEST_F(TextureCacheDraws, DistinctSizesGetDistinctTexturesAndRepeatsReuseThem) {
  g->BeginFrame(Color::Black());
  Draw(64);
  Draw(256);
  EXPECT_EQ(g->cacheStats().textures, 2);
  Draw(64);
  Draw(256);
  Draw(63.5f);  // rounds up into the 64 bucket
  EXPECT_EQ(g->cacheStats().textures, 2);
  EXPECT_EQ(g->cacheStats().rasterisations, 2u);
  EXPECT_EQ(g->cacheStats().bytes, size_t(64 * 64 + 256 * 256) * 4);
  g->ClearCache();
  EXPECT_EQ(g->cacheStats().textures, 0);
  EXPECT_EQ(g->cacheStats().bytes, 0u);
}

TEST_F(TextureCacheDraws, ChangingSizesShareBucketsAndSteadySizesGetExactRasters) {
  for (float size = 90; size < 97; size += 0.5f) {  // a short scale animation
    g->BeginFrame(Color::Black());
    Draw(size);
  }
  EXPECT_LE(g->cacheStats().rasterisations, 2u);

  const auto before = g->cacheStats().rasterisations;
  for (int frame = 0; frame < TextureCache::kStableFrames + 3; ++frame) {
    g->BeginFrame(Color::Black());
    Draw(75);
  }
  EXPECT_EQ(g->cacheStats().rasterisations, before + 2);  // the bucket raster, then exactly 75
  ExpectRectNear(InkBounds(g->ReadPixels()), {62.5f, 62.5f, 75, 75});
}

TEST_F(TextureCacheDraws, BudgetEvictsLeastRecentlyUsed) {
  constexpr size_t kBudget = 100000;  // room for the 64 and 128 rasters, not for 90 as well
  g->SetCacheBudget(kBudget);
  g->BeginFrame(Color::Black());
  Draw(64);
  Draw(90);
  Draw(64);  // 64 is now the most recent
  Draw(128);
  EXPECT_LE(g->cacheStats().bytes, kBudget);
  const auto made = g->cacheStats().rasterisations;
  Draw(64);
  EXPECT_EQ(g->cacheStats().rasterisations, made);  // kept
  Draw(90);
  EXPECT_EQ(g->cacheStats().rasterisations, made + 1);  // evicted, made again

  // A texture bigger than the whole budget is still drawn.
  g->SetCacheBudget(16);
  g->BeginFrame(Color::Black());
  Draw(100);
  EXPECT_GT(CountInk(g->ReadPixels()), 9000);
  EXPECT_EQ(g->cacheStats().textures, 1);
}

}  // namespace
}  // namespace Engine
