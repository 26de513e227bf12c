// The sprite texture cache: one exact raster per steady size, neighbours while a size changes,
// rasters made ahead, small nine-slice rasters, and the budget.
#include <gtest/gtest.h>

#include "RenderTestSupport.hpp"
#include "engine/render/backend/TextureCache.hpp"

namespace Engine {
namespace {

using namespace RenderTest;

class TextureCacheDraws : public testing::Test {
 protected:
  void Draw(float size) {
    g->DrawSprite(*sprite, {100, 100}, {size, size}, 0, false, false, Color::White(), {0.5f, 0.5f});
  }
  std::uint64_t Made() const { return g->cacheStats().rasterisations; }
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
  Draw(63.5f);  // a new size next to 64 borrows it for now
  EXPECT_EQ(g->cacheStats().textures, 2);
  EXPECT_EQ(Made(), 2u);
  EXPECT_EQ(g->cacheStats().bytes, size_t(64 * 64 + 256 * 256) * 4);
  g->ClearCache();
  EXPECT_EQ(g->cacheStats().textures, 0);
  EXPECT_EQ(g->cacheStats().bytes, 0u);
}

TEST_F(TextureCacheDraws, ASteadySizeIsRasterisedOnceAtItsExactSize) {
  for (int frame = 0; frame < TextureCache::kSettleFrames + 5; ++frame) {
    g->BeginFrame(Color::Black());
    Draw(75);
  }
  EXPECT_EQ(Made(), 1u);
  EXPECT_EQ(g->cacheStats().bytes, size_t(75 * 75) * 4);
  ExpectRectNear(InkBounds(g->ReadPixels()), {62.5f, 62.5f, 75, 75});
}

TEST_F(TextureCacheDraws, AScaleAnimationBorrowsNeighboursAndRestsOnItsOwnRaster) {
  // A pop-in from 60 to 110 pixels over 50 frames, back to 86, then at rest.
  for (int frame = 0; frame <= 50; ++frame) {
    g->BeginFrame(Color::Black());
    Draw(60.0f + frame);
  }
  EXPECT_LE(Made(), 8u);  // a raster each tenth or so, not one a frame
  for (float size = 109; size >= 86; --size) {
    g->BeginFrame(Color::Black());
    Draw(size);
  }
  const auto moving = Made();
  for (int frame = 0; frame < 2 * TextureCache::kSettleFrames; ++frame) {
    g->BeginFrame(Color::Black());
    Draw(86);
  }
  EXPECT_EQ(Made(), moving + 1);  // exactly 86 once it rests, then no more
  ExpectRectNear(InkBounds(g->ReadPixels()), {57, 57, 86, 86});
}

TEST_F(TextureCacheDraws, ASizeWithinAPixelOfARasterNeverGetsItsOwn) {
  for (int frame = 0; frame < 2 * TextureCache::kSettleFrames; ++frame) {
    g->BeginFrame(Color::Black());
    Draw(80);
    Draw(frame < 5 ? 80.0f : 79.0f);  // rounding moved it by a pixel
  }
  EXPECT_EQ(Made(), 1u);
}

TEST_F(TextureCacheDraws, StillSizesNeverBorrowFromAnOldRasterOrTheLastScreen) {
  g->BeginFrame(Color::Black());
  Draw(100);
  g->BeginFrame(Color::Black());  // a frame without it: 100 is no longer in motion
  g->BeginFrame(Color::Black());
  Draw(95);
  EXPECT_EQ(Made(), 2u);

  g->BeginFrame(Color::Black());
  Draw(100);
  g->BeginScreen();  // the next scene draws it at 97 from its first frame
  g->BeginFrame(Color::Black());
  Draw(97);
  EXPECT_EQ(Made(), 3u);
  ExpectRectNear(InkBounds(g->ReadPixels()), {51.5f, 51.5f, 97, 97});
}

TEST_F(TextureCacheDraws, PreparedSizesAreDrawnWithoutRasterising) {
  g->PrepareSprite(*sprite, {75, 75});
  g->PrepareSprite(*sprite, {-75, 75});  // signs are flips, the same raster
  EXPECT_EQ(Made(), 1u);
  for (int frame = 0; frame < 3; ++frame) {
    g->BeginFrame(Color::Black());
    Draw(75);
  }
  EXPECT_EQ(Made(), 1u);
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
  const auto made = Made();
  Draw(64);
  EXPECT_EQ(Made(), made);  // kept
  Draw(90);
  EXPECT_EQ(Made(), made + 1);  // evicted, made again

  // A texture bigger than the whole budget is still drawn.
  g->SetCacheBudget(16);
  g->BeginFrame(Color::Black());
  Draw(100);
  EXPECT_GT(CountInk(g->ReadPixels()), 9000);
  EXPECT_EQ(g->cacheStats().textures, 1);
}

// 200x120, a 20 px red frame with a green mark in the top-left corner and a blue one in the
// bottom-right, white inside; border 20 all round.
TEST(TextureCacheNineSlice, RastersHoldTheCornersAndAShortMiddleAndLookTheSame) {
  auto g = MakeGraphics();
  auto panel = LoadSprite("wide_panel.svg");
  const Rect dst{10, 20, 180, 150};
  const struct {
    float borderScale;
    int raster;  // each way: both borders plus the kept middle
  } cases[] = {{1.0f, 20 + TextureCache::kSliceMiddle + 20}, {1.5f, 30 + TextureCache::kSliceMiddle + 30}};
  for (const auto& c : cases) {
    g->ClearCache();
    const auto before = g->cacheStats().rasterisations;
    g->BeginFrame(Color::Black());
    g->DrawSpriteNineSliced(*panel, dst, Color::White(), c.borderScale);
    EXPECT_EQ(g->cacheStats().rasterisations, before + 1);
    EXPECT_EQ(g->cacheStats().bytes, size_t(c.raster * c.raster) * 4) << c.borderScale;
    PixelImage image = g->ReadPixels();
    ExpectRectNear(InkBounds(image), dst);
    const float s = c.borderScale, border = 20 * s;
    EXPECT_TRUE(Near(image.At(int(10 + 8 * s), int(20 + 8 * s)), kGreen)) << s;   // top-left mark
    EXPECT_TRUE(Near(image.At(int(190 - 8 * s), int(170 - 8 * s)), kBlue)) << s;  // bottom-right mark
    EXPECT_TRUE(Near(image.At(int(10 + border + 2), int(20 + border + 2)), kWhite)) << s;
    EXPECT_TRUE(Near(image.At(100, 95), kWhite)) << s;                  // centre
    EXPECT_TRUE(Near(image.At(100, int(20 + border - 3)), kRed)) << s;  // top edge
    EXPECT_TRUE(Near(image.At(int(190 - border + 3), 95), kRed)) << s;  // right edge
    EXPECT_TRUE(Near(image.At(int(190 - border - 3), 95), kWhite)) << s;
    EXPECT_TRUE(Near(image.At(100, int(170 - border + 3)), kRed)) << s;  // bottom edge
  }
}

TEST(TextureCacheNineSlice, APoppingPanelReusesItsRastersAndPreparedScalesAreHit) {
  auto g = MakeGraphics();
  auto panel = LoadSprite("wide_panel.svg");
  g->PrepareNineSliced(*panel, {180, 150}, 1.0f);
  EXPECT_EQ(g->cacheStats().rasterisations, 1u);
  // The dialog pop: scale 0.6 to 1.1 and back to 1, a new border scale every frame.
  for (int frame = 0; frame <= 25; ++frame) {
    const float s = frame <= 20 ? 0.6f + 0.025f * frame : 1.1f - 0.02f * (frame - 20);
    g->BeginFrame(Color::Black());
    g->DrawSpriteNineSliced(*panel, {100 - 90 * s, 100 - 75 * s, 180 * s, 150 * s}, Color::White(), s);
  }
  EXPECT_EQ(g->cacheStats().rasterisations, 1u);  // the prepared raster serves the whole pop
  const auto popped = g->cacheStats().rasterisations;
  for (int frame = 0; frame < 2 * TextureCache::kSettleFrames; ++frame) {
    g->BeginFrame(Color::Black());
    g->DrawSpriteNineSliced(*panel, {10, 25, 180, 150}, Color::White(), 1.0f);
  }
  EXPECT_EQ(g->cacheStats().rasterisations, popped);  // the prepared raster
}

}  // namespace
}  // namespace Engine
