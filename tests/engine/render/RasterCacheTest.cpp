// Large SVG rasters kept between runs: read back instead of made, and the same pixels either way.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "RenderTestSupport.hpp"
#include "engine/render/backend/RasterCache.hpp"

namespace Engine {
namespace {

using namespace RenderTest;

// Checks that a large raster written to a folder by one Graphics is picked up by the next one with
// identical pixels. Each draw uses a new Graphics, so the folder is all that carries over between
// them, and the cache counters tell a read from a rasterisation. The folder name holds the process
// id, which keeps test processes running side by side apart, and it is removed before and after
// each test.
class RasterCacheTest : public testing::Test {
 protected:
  RasterCacheTest() {
    folder_ = std::filesystem::temp_directory_path() / ("swatfall-rasters-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder_);
  }
  ~RasterCacheTest() override { std::filesystem::remove_all(folder_); }

  /// Draws `sprite` filling a fresh 300x300 target whose rasters are kept in the folder.
  PixelImage DrawFresh(const Sprite& sprite, TextureCacheStats* stats) {
    std::unique_ptr<Graphics> g = MakeGraphics(300, 300);
    // Must come before the draw, which is when the raster is looked up or made.
    g->KeepRastersIn(folder_);
    g->BeginFrame(Color::Black());
    g->DrawSprite(sprite, {150, 150}, {300, 300}, 0, false, false, Color::White(), {0.5f, 0.5f});
    *stats = g->cacheStats();
    return g->ReadPixels();
  }

  std::filesystem::path folder_;
};

// Compares sizes first, so that `At` stays within both images, then demands exact equality with a
// tolerance of 0.
bool SamePixels(const PixelImage& a, const PixelImage& b) {
  if (a.width != b.width || a.height != b.height) return false;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x)
      if (!Near(a.At(x, y), b.At(x, y), 0)) return false;
  return true;
}

TEST_F(RasterCacheTest, ALargeRasterIsReadBackNextTimeWithTheSamePixels) {
  std::shared_ptr<Sprite> sprite = LoadSprite("quadrants.svg");
  TextureCacheStats first, second;
  const PixelImage made = DrawFresh(*sprite, &first);
  EXPECT_EQ(first.rasterisations, 1u);
  EXPECT_EQ(first.rastersRead, 0u);
  const PixelImage read = DrawFresh(*sprite, &second);
  EXPECT_EQ(second.rastersRead, 1u) << "read back, not rasterised";
  EXPECT_TRUE(SamePixels(made, read));

  // A damaged file is made again, and gives the same picture.
  for (const auto& e : std::filesystem::directory_iterator(folder_)) {
    // Opening for both input and output keeps the existing contents; output alone would truncate
    // the file.
    std::fstream f(e.path(), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(100);
    // Overwrites one byte in place. The file keeps its length, so a size check could not notice
    // the damage.
    f.put('\x5A');
  }
  TextureCacheStats third;
  EXPECT_TRUE(SamePixels(made, DrawFresh(*sprite, &third)));
  EXPECT_EQ(third.rastersRead, 0u);
}

TEST_F(RasterCacheTest, KeyFollowsThePictureAndTheSize) {
  std::shared_ptr<Sprite> a = LoadSprite("quadrants.svg"), b = LoadSprite("square.svg");
  const std::uint64_t key = RasterCache::KeyOf(*a, 300, 300);
  // A second load is a separate object, so the key cannot depend on the sprite's address.
  EXPECT_EQ(RasterCache::KeyOf(*LoadSprite("quadrants.svg"), 300, 300), key) << "same bytes, same key";
  EXPECT_NE(RasterCache::KeyOf(*b, 300, 300), key);
  // One pixel more in either direction must give another key.
  EXPECT_NE(RasterCache::KeyOf(*a, 300, 301), key);
  EXPECT_NE(RasterCache::KeyOf(*a, 301, 300), key);
}

TEST_F(RasterCacheTest, SmallRastersAreNotKept) {
  std::unique_ptr<Graphics> g = MakeGraphics(100, 100);
  g->KeepRastersIn(folder_);
  g->BeginFrame(Color::Black());
  g->DrawSprite(*LoadSprite("quadrants.svg"), {50, 50}, {100, 100}, 0, false, false, Color::White(),
                {0.5f, 0.5f});
  // The fixture never creates the folder, so its absence shows that nothing was written.
  EXPECT_FALSE(std::filesystem::exists(folder_)) << "quicker to make than to read";
}

}  // namespace
}  // namespace Engine
