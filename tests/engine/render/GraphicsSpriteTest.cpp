// Pixel tests of sprite placement: position, pivot, rotation, flips, scale and affine maps.
#include <gtest/gtest.h>

#include "RenderTestSupport.hpp"

namespace Engine {
namespace {

using namespace RenderTest;

// quadrants.svg is 40x20: red top-left, green top-right, blue bottom-left, white bottom-right.
struct PlacementCase {
  // Becomes the suffix of the generated test name, so it must be unique in the list and hold only
  // letters, digits and underscores, as gtest demands.
  const char* name;
  // Drawn size in pixels before turning. A negative width mirrors the sprite, just as `flipX`
  // does.
  Vector2 size;
  // Degrees, clockwise on screen.
  float angle;
  bool flipX, flipY;
  // Fraction of the sprite with y pointing up: {0, 0} is its bottom-left corner and {0, 1} its
  // top-left. This point lands on the draw position.
  Vector2 pivot;
  // Output pixels with y pointing down, unlike `pivot`: x and y give the top-left corner.
  Rect bounds;
  // Expected colours at the centres of the four drawn quadrants, read as they appear on screen:
  // top-left, top-right, bottom-left, bottom-right of `bounds`.
  Rgba topLeft, topRight, bottomLeft, bottomRight;
};

// gtest finds this by argument lookup when it reports a parameter; without it a failure would
// print the raw bytes of the struct.
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class SpritePlacement : public testing::TestWithParam<PlacementCase> {};

// Draws one case at (100, 100) on black, then checks the extent of the ink before the colour of
// each quadrant. Extent alone could not tell a flip from no flip, since a centred flip leaves the
// bounds unchanged.
TEST_P(SpritePlacement, LandsWhereAndHowItShould) {
  const PlacementCase& c = GetParam();
  auto g = MakeGraphics();
  auto sprite = LoadSprite("quadrants.svg");
  g->BeginFrame(Color::Black());
  g->DrawSprite(*sprite, {100, 100}, c.size, c.angle, c.flipX, c.flipY, Color::White(), c.pivot);
  g->EndFrame();
  PixelImage image = g->ReadPixels();
  Rect got = InkBounds(image);
  ExpectRectNear(got, c.bounds);
  // Samples at a fraction of the expected bounds, not the measured ones. For "centred", (0.25,
  // 0.25) gives (60 + 20, 80 + 10) = (80, 90), the middle of the red quadrant and well away from
  // blended edges.
  auto at = [&](float fx, float fy) {
    return image.At(int(c.bounds.x + fx * c.bounds.width), int(c.bounds.y + fy * c.bounds.height));
  };
  EXPECT_TRUE(Near(at(0.25f, 0.25f), c.topLeft));
  EXPECT_TRUE(Near(at(0.75f, 0.25f), c.topRight));
  EXPECT_TRUE(Near(at(0.25f, 0.75f), c.bottomLeft));
  EXPECT_TRUE(Near(at(0.75f, 0.75f), c.bottomRight));
}

constexpr Vector2 kCentre{0.5f, 0.5f};

// To work out a new case, lay the quad around (100, 100) by its pivot, then turn or mirror it
// about that point. For "rotatedAboutTopLeftPivot" the quad runs 80 right and 40 down from (100,
// 100); a clockwise quarter turn sends right to down and down to left, giving {60, 100, 40, 80}.
INSTANTIATE_TEST_SUITE_P(
    Graphics, SpritePlacement,
    testing::Values(
        PlacementCase{
            "centred", {80, 40}, 0, false, false, kCentre, {60, 80, 80, 40}, kRed, kGreen, kBlue, kWhite},
        // Clockwise on screen: the top-left quadrant ends up top-right.
        PlacementCase{
            "rotated90", {80, 40}, 90, false, false, kCentre, {80, 60, 40, 80}, kBlue, kRed, kWhite, kGreen},
        PlacementCase{
            "flipX", {80, 40}, 0, true, false, kCentre, {60, 80, 80, 40}, kGreen, kRed, kWhite, kBlue},
        PlacementCase{
            "flipY", {80, 40}, 0, false, true, kCentre, {60, 80, 80, 40}, kBlue, kWhite, kRed, kGreen},
        PlacementCase{"negativeWidthFlips",
                      {-80, 40},
                      0,
                      false,
                      false,
                      kCentre,
                      {60, 80, 80, 40},
                      kGreen,
                      kRed,
                      kWhite,
                      kBlue},
        PlacementCase{
            "scaled", {160, 80}, 0, false, false, kCentre, {20, 60, 160, 80}, kRed, kGreen, kBlue, kWhite},
        PlacementCase{"bottomLeftPivot",
                      {80, 40},
                      0,
                      false,
                      false,
                      {0, 0},
                      {100, 60, 80, 40},
                      kRed,
                      kGreen,
                      kBlue,
                      kWhite},
        PlacementCase{"rotatedAboutTopLeftPivot",
                      {80, 40},
                      90,
                      false,
                      false,
                      {0, 1},
                      {60, 100, 40, 80},
                      kBlue,
                      kRed,
                      kWhite,
                      kGreen},
        PlacementCase{"flipMirrorsAboutPivot",
                      {80, 40},
                      0,
                      true,
                      false,
                      {0, 0.5f},
                      {20, 80, 80, 40},
                      kGreen,
                      kRed,
                      kWhite,
                      kBlue}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GraphicsSprite, ColourMultipliesRgbAndAlpha) {
  auto g = MakeGraphics();
  auto square = LoadSprite("square.svg");
  g->BeginFrame(Color::Black());
  g->DrawSprite(*square, {100, 100}, {50, 50}, 0, false, false, {1.0f, 0.5f, 0.0f, 0.5f}, kCentre);
  // Without this clear the second half-transparent square would blend over the first, and red
  // would reach about 191 instead of 128.
  g->BeginFrame(Color::Black());  // a new frame starts from the clear colour
  g->DrawSprite(*square, {100, 100}, {50, 50}, 0, false, false, {1.0f, 0.5f, 0.0f, 0.5f}, kCentre);
  Rgba p = g->ReadPixels().At(100, 100);
  // Over black, red is 255 * 1.0 * 0.5 = 127.5 and green 255 * 0.5 * 0.5 = 63.75; the tolerance of
  // 3 takes up the rounding. Alpha stays 255 because the target is opaque.
  EXPECT_TRUE(Near(p, {128, 64, 0, 255}, 3)) << int(p.r) << "," << int(p.g) << "," << int(p.b);
}

// Matrix for a `size` quad centred on `centre`, turned by `angle` (the DrawSprite equivalent).
Matrix2D QuadMatrix(Vector2 centre, float angle, Vector2 size) {
  // The right-hand matrix acts first and moves the unit square's middle to the origin, so scale
  // and turn work about the centre. With size {80, 40} and no turn, corner (0, 0) goes to (-0.5,
  // -0.5), then (-40, -20), and lands 40 left of and 20 above `centre`.
  return Matrix2D::TRS(centre, angle, size) * Matrix2D{1, 0, 0, 1, -0.5f, -0.5f};
}

// Walks the size of `a` only, so both images must have the same dimensions. A pixel counts as
// different once it is outside a tolerance of 24.
int DifferingPixels(const PixelImage& a, const PixelImage& b) {
  int n = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) n += Near(a.At(x, y), b.At(x, y), 24) ? 0 : 1;
  return n;
}

TEST(GraphicsSprite, AffineSimilarityMatchesDrawSprite) {
  auto g = MakeGraphics();
  auto sprite = LoadSprite("quadrants.svg");
  const struct {
    float angle;
    Vector2 scale;
    bool flipY;
  } cases[] = {{30, {80, 40}, false}, {-120, {60, 60}, false}, {0, {80, -40}, true}};
  for (const auto& c : cases) {
    g->BeginFrame(Color::Black());
    // DrawSprite gets the positive height plus the flip flag, while the matrix below keeps the
    // negative height. Both must describe the same mirror image.
    g->DrawSprite(*sprite, {100, 100}, {c.scale.x, std::fabs(c.scale.y)}, c.angle, false, c.flipY,
                  Color::White(), kCentre);
    PixelImage direct = g->ReadPixels();
    g->BeginFrame(Color::Black());
    g->DrawSpriteAffine(*sprite, QuadMatrix({100, 100}, c.angle, c.scale), Color::White());
    PixelImage affine = g->ReadPixels();
    EXPECT_LT(DifferingPixels(direct, affine), 40) << "angle " << c.angle;
    // Guards the comparison above: two blank frames would differ in no pixel. The smallest quad
    // here covers 80 * 40 = 3200 pixels.
    EXPECT_GT(CountInk(affine), 2000);
  }
}

TEST(GraphicsSprite, AffineShearAndUvSubRect) {
  auto g = MakeGraphics();
  auto sprite = LoadSprite("quadrants.svg");
  // Shear: the bottom edge slides 40 px right of the top edge.
  g->BeginFrame(Color::Black());
  // Maps (u, v) to x = 80u + 40v + 40 and y = 40v + 80, so the corners fall at (40, 80), (120,
  // 80), (80, 120) and (160, 120).
  g->DrawSpriteAffine(*sprite, Matrix2D{80, 0, 40, 40, 40, 80}, Color::White());
  PixelImage sheared = g->ReadPixels();
  ExpectRectNear(InkBounds(sheared), {40, 80, 120, 40});
  // At y = 115, v is 35 / 40 = 0.875, so the row starts at x = 75 and ends at 155.
  EXPECT_TRUE(IsBlack(sheared.At(45, 115)));        // cut away by the shear
  EXPECT_TRUE(Near(sheared.At(150, 115), kWhite));  // bottom-right quadrant, moved right
  EXPECT_TRUE(Near(sheared.At(50, 85), kRed));

  // The uv rect picks the top-right quadrant only.
  g->BeginFrame(Color::Black());
  // The uv rect is x, y, width, height, with v counted from the top of the picture.
  g->DrawSpriteAffine(*sprite, QuadMatrix({100, 100}, 0, {40, 40}), Color::White(), {0.5f, 0.0f, 0.5f, 0.5f});
  PixelImage part = g->ReadPixels();
  ExpectRectNear(InkBounds(part), {80, 80, 40, 40});
  // These two samples sit near opposite corners of the quad; the whole sprite would show red here
  // and white at the other.
  EXPECT_TRUE(Near(part.At(85, 85), kGreen));
  EXPECT_TRUE(Near(part.At(115, 115), kGreen));
}

TEST(GraphicsSprite, DegenerateDrawsAreSkipped) {
  auto g = MakeGraphics();
  auto sprite = LoadSprite("quadrants.svg");
  g->BeginFrame(Color::Black());
  g->DrawSprite(*sprite, {100, 100}, {0, 40}, 0, false, false, Color::White(), kCentre);
  // NaN makes every ordered comparison false, so a plain `width <= 0` test would not catch it.
  g->DrawSprite(*sprite, {100, 100}, {NAN, 40}, 0, false, false, Color::White(), kCentre);
  g->DrawSprite(*sprite, {100, 100}, {80, 40}, 0, false, false, Color::Clear(), kCentre);
  // The linear part is all zeros, so the whole quad collapses to the point (100, 100).
  g->DrawSpriteAffine(*sprite, Matrix2D{0, 0, 0, 0, 100, 100}, Color::White());
  EXPECT_EQ(CountInk(g->ReadPixels()), 0);
  // Proves the draws are dropped before a raster is made, not merely drawn without visible effect.
  EXPECT_EQ(g->cacheStats().rasterisations, 0u);
}

}  // namespace
}  // namespace Engine
