/*
 * Loads test sprites, opens an offscreen Graphics and measures the pixels read back from it. The
 * ink helpers count a pixel as drawn when it is not nearly black, so they suit a black background,
 * and dark parts of a sprite count as background. Loading and creation report a failure through
 * the test and still return, so the caller may hold a null pointer.
 */
#pragma once
// Helpers for the pixel tests: headless graphics, the test sprites and pixel queries.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/backend/Graphics.hpp"
#include "engine/render/backend/Sprite.hpp"
#include "support/TestPaths.hpp"

namespace Engine::RenderTest {

inline std::string SpritePath(const std::string& name) {
  return std::string(TestPaths::Data()) + "/sprites/" + name;
}

inline std::shared_ptr<Sprite> LoadSprite(const std::string& name) {
  std::string error;
  std::shared_ptr<Sprite> sprite = Sprite::Load(SpritePath(name), &error);
  // ASSERT_TRUE would not compile here, as it returns void from the enclosing function. A failed
  // load is recorded with its message and null is returned.
  EXPECT_TRUE(sprite) << error;
  return sprite;
}

inline std::unique_ptr<Graphics> MakeGraphics(int w = 200, int h = 200) {
  std::string error;
  std::unique_ptr<Graphics> g = Graphics::CreateHeadless(w, h, &error);
  EXPECT_TRUE(g) << error;
  return g;
}

using Rgba = PixelImage::Rgba;

// Alpha is not compared. The tolerance is per channel and inclusive: against kRed, a red of 247
// passes and 246 fails.
inline bool Near(Rgba p, Rgba want, int tolerance = 8) {
  return std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance &&
         std::abs(p.b - want.b) <= tolerance;
}

inline bool IsBlack(Rgba p) { return p.r < 8 && p.g < 8 && p.b < 8; }

/// Bounding box {x, y, w, h} of the pixels that are not black; all zero when there are none.
inline Rect InkBounds(const PixelImage& image) {
  // The box starts inside out, so the first ink pixel sets all four edges. x1 stays -1 when there
  // is no ink.
  int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      if (IsBlack(image.At(x, y))) continue;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  }
  if (x1 < 0) return {};
  // Both edges are inclusive, hence the + 1: ink in columns 74 to 105 is 32 wide.
  return {float(x0), float(y0), float(x1 - x0 + 1), float(y1 - y0 + 1)};
}

inline int CountInk(const PixelImage& image) {
  int n = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) n += IsBlack(image.At(x, y)) ? 0 : 1;
  return n;
}

/// Non-black pixels outside `region` grown by `margin` pixels.
inline int CountInkOutside(const PixelImage& image, Rect region, float margin = 1.0f) {
  int n = 0;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Pixels are tested at their centres. With region.x 10, width 20 and margin 1 the span is 9
      // to 31, so columns 9 (9.5) to 30 (30.5) are inside.
      const bool inside = x + 0.5f >= region.x - margin && x + 0.5f <= region.xMax() + margin &&
                          y + 0.5f >= region.y - margin && y + 0.5f <= region.yMax() + margin;
      if (!inside && !IsBlack(image.At(x, y))) ++n;
    }
  }
  return n;
}

inline void ExpectRectNear(Rect got, Rect want, float tolerance = 1.0f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.width, want.width, tolerance);
  EXPECT_NEAR(got.height, want.height, tolerance);
}

inline constexpr Rgba kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255};

}  // namespace Engine::RenderTest
