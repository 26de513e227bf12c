// Pixel tests of fills, nine-slices, plain rects, geometry and the viewport.
#include <gtest/gtest.h>

#include <filesystem>

#include "RenderTestSupport.hpp"

namespace Engine {
namespace {

using namespace RenderTest;

// The fills' target box covers x 50 to 150 and y 50 to 150, so its centre is (100, 100) and a fill
// amount of 0.25 is 25 pixels of width or height. The margin left around it is where stray ink
// would show up.
constexpr Rect kBox{50, 50, 100, 100};

struct FillCase {
  const char* name;
  SpriteFill fill;
  Rect covered;  // on screen; the fill must cover exactly this part of kBox
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FillCase; failures then print the case name instead of the struct's raw bytes.
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class SpriteFills : public testing::TestWithParam<FillCase> {};

// The two checks need each other: the ink count alone would accept the right amount in the wrong
// place, and the outside check alone would accept a fill that drew nothing.
TEST_P(SpriteFills, CoverTheirShare) {
  const FillCase& c = GetParam();
  auto g = MakeGraphics();
  auto square = LoadSprite("square.svg");
  g->BeginFrame(Color::Black());
  g->DrawSpriteFilled(*square, kBox, c.fill, Color::White());
  PixelImage image = g->ReadPixels();
  const float area = c.covered.width * c.covered.height;
  // The tolerance grows with the area, with 4 pixels to spare: a half box of 5000 pixels may be
  // off by 154, a quarter of 2500 by 79.
  EXPECT_NEAR(CountInk(image), area, area * 0.03f + 4);
  EXPECT_EQ(CountInkOutside(image, c.covered), 0);
}

// Rects here have y pointing down, so the vertical fill from origin 0, the bottom, covers y 100 to
// 150. A quarter from the right starts at 150 - 25 = 125. An amount of 0.999 is still a partial
// sweep, and the sliver it leaves out fits within the count's tolerance. The names become part of
// the test names, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Graphics, SpriteFills,
    testing::Values(
        FillCase{"horizontalLeftHalf", {FillMethod::Horizontal, 0, true, 0.5f}, {50, 50, 50, 100}},
        FillCase{"horizontalRightQuarter", {FillMethod::Horizontal, 1, true, 0.25f}, {125, 50, 25, 100}},
        FillCase{"verticalBottomHalf", {FillMethod::Vertical, 0, true, 0.5f}, {50, 100, 100, 50}},
        FillCase{"verticalTopHalf", {FillMethod::Vertical, 1, true, 0.5f}, {50, 50, 100, 50}},
        FillCase{"amountAboveOneIsWhole", {FillMethod::Vertical, 0, true, 7.0f}, kBox},
        // From 6 o'clock clockwise to 9 o'clock: the bottom-left quadrant.
        FillCase{"radial360Quarter", {FillMethod::Radial360, 0, true, 0.25f}, {50, 100, 50, 50}},
        FillCase{
            "radial360QuarterCounterClockwise", {FillMethod::Radial360, 0, false, 0.25f}, {100, 100, 50, 50}},
        FillCase{"radial360FromTop", {FillMethod::Radial360, 2, true, 0.25f}, {100, 50, 50, 50}},
        FillCase{"radial360Half", {FillMethod::Radial360, 1, true, 0.5f}, {50, 100, 100, 50}},
        FillCase{"radial180Half", {FillMethod::Radial180, 0, true, 0.5f}, {50, 50, 50, 100}},
        FillCase{"radial90Whole", {FillMethod::Radial90, 3, false, 0.999f}, kBox}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GraphicsFill, NothingAtZeroAndRotatesAboutPivot) {
  auto g = MakeGraphics();
  auto square = LoadSprite("square.svg");
  g->BeginFrame(Color::Black());
  g->DrawSpriteFilled(*square, kBox, {FillMethod::Radial360, 0, true, 0.0f}, Color::White());
  // Both draws go into the same frame, so the single count below proves that neither the zero nor
  // the negative amount leaves ink.
  g->DrawSpriteFilled(*square, kBox, {FillMethod::Horizontal, 0, true, -1.0f}, Color::White());
  EXPECT_EQ(CountInk(g->ReadPixels()), 0);

  // The left half turned by 90 degrees about the box centre becomes the top half.
  for (FillMethod method : {FillMethod::Horizontal, FillMethod::Radial180}) {
    g->BeginFrame(Color::Black());
    // Positive angles turn clockwise on screen: the left half's middle, (75, 100), moves to (100,
    // 75). Half of a Radial180 from origin 0 is also the left half, so both methods share one
    // expectation.
    g->DrawSpriteFilled(*square, kBox, {method, 0, true, 0.5f}, Color::White(), 90.0f);
    PixelImage image = g->ReadPixels();
    EXPECT_EQ(CountInkOutside(image, {50, 50, 100, 50}, 1.5f), 0) << int(method);
    EXPECT_NEAR(CountInk(image), 5000, 200) << int(method);
  }
}

TEST(GraphicsNineSlice, KeepsCornersAndBorderWidths) {
  auto g = MakeGraphics();
  auto panel = LoadSprite("panel.svg");  // 30x30, red 10 px frame, white centre
  const struct {
    float borderScale;
    float border;  // expected on-screen border thickness
  } cases[] = {{1.0f, 10.0f}, {2.0f, 20.0f}};
  for (const auto& c : cases) {
    // The target is larger than the 30x30 source in both directions, so the edges and centre must
    // stretch while the frame keeps its thickness.
    const Rect dst{40, 60, 120, 80};
    g->BeginFrame(Color::Black());
    g->DrawSpriteNineSliced(*panel, dst, Color::White(), c.borderScale);
    PixelImage image = g->ReadPixels();
    ExpectRectNear(InkBounds(image), dst);
    // Probes sit 3 pixels either side of the frame's inner edge, clear of its blended pixels: 7
    // and 13 at scale 1, 17 and 23 at scale 2. A frame that ignored the scale would already be
    // white at 17.
    const int inside = int(c.border) + 3, outside = int(c.border) - 3;
    EXPECT_TRUE(Near(image.At(40 + outside, 60 + outside), kRed)) << c.borderScale;  // corner
    EXPECT_TRUE(Near(image.At(100, 60 + outside), kRed)) << c.borderScale;           // top edge
    EXPECT_TRUE(Near(image.At(100, 60 + inside), kWhite)) << c.borderScale;
    EXPECT_TRUE(Near(image.At(40 + inside, 100), kWhite)) << c.borderScale;  // left edge
    EXPECT_TRUE(Near(image.At(160 - outside, 100), kRed)) << c.borderScale;  // right edge
    EXPECT_TRUE(Near(image.At(100, 140 - outside), kRed)) << c.borderScale;  // bottom edge
  }
}

TEST(GraphicsNineSlice, BordersShrinkWhenTheRectIsTooSmallAndPlainSpritesStretch) {
  auto g = MakeGraphics();
  auto panel = LoadSprite("panel.svg");
  g->BeginFrame(Color::Black());
  g->DrawSpriteNineSliced(*panel, {50, 50, 10, 10}, Color::White(), 1.0f);  // borders 10+10 > 10
  PixelImage image = g->ReadPixels();
  // Only the outer bounds are compared: borders that kept their full 10 pixels would spill past
  // the 10-pixel target.
  ExpectRectNear(InkBounds(image), {50, 50, 10, 10});

  auto square = LoadSprite("square.svg");  // no border: one stretched copy
  g->BeginFrame(Color::Black());
  g->DrawSpriteNineSliced(*square, {20, 30, 150, 40}, Color::White(), 1.0f);
  ExpectRectNear(InkBounds(g->ReadPixels()), {20, 30, 150, 40});
}

TEST(GraphicsGeometry, SolidAndTexturedTriangles) {
  auto g = MakeGraphics();
  // The legs are 100 pixels long, which gives an area of 5000. The long side runs along x + y =
  // 140, so (40, 40) is inside and (100, 100) outside.
  const Vertex solid[] = {
      {{20, 20}, {0, 1, 0, 1}, {}}, {{120, 20}, {0, 1, 0, 1}, {}}, {{20, 120}, {0, 1, 0, 1}, {}}};
  g->BeginFrame(Color::Black());
  // With an empty index list the vertices are used in the order given, three to a triangle.
  g->DrawGeometry(nullptr, solid, {});
  PixelImage image = g->ReadPixels();
  EXPECT_TRUE(Near(image.At(40, 40), kGreen));
  EXPECT_TRUE(IsBlack(image.At(100, 100)));
  EXPECT_NEAR(CountInk(image), 5000, 150);

  // A textured quad from two indexed triangles, tinted blue by its vertices.
  auto square = LoadSprite("square.svg");
  const Color blue{0, 0, 1, 1};
  const Vertex quad[] = {{{50, 50}, blue, {0, 0}},
                         {{150, 50}, blue, {1, 0}},
                         {{150, 150}, blue, {1, 1}},
                         {{50, 150}, blue, {0, 1}}};
  // The triangles share the diagonal from corner 0 to corner 2. The probe at (100, 100) lies right
  // on it, so a gap along the seam would show there.
  const int indices[] = {0, 1, 2, 0, 2, 3};
  g->BeginFrame(Color::Black());
  g->DrawGeometry(square.get(), quad, indices, 100.0f);
  image = g->ReadPixels();
  EXPECT_TRUE(Near(image.At(100, 100), kBlue));
  ExpectRectNear(InkBounds(image), kBox);
}

TEST(GraphicsFrame, ViewportOffsetsAndClipsAndBarsStayBlack) {
  auto g = MakeGraphics();
  auto square = LoadSprite("square.svg");
  // The viewport covers output x 50 to 150 and y 20 to 180. Draw calls use coordinates relative to
  // its corner, while the pixels read back are those of the whole output, bars included.
  g->SetViewport({50, 20, 100, 160});
  g->BeginFrame({0, 0, 1, 1});
  // In output pixels this spans x 20 to 80 and y -10 to 50. Without clipping it would paint (40,
  // 40), which belongs to the left bar.
  g->FillRect({-30, -30, 60, 60}, {1, 0, 0, 1});  // overhangs the viewport's top-left corner
  // Centred on its position, the sprite spans output x 140 to 160 and y 170 to 190, so it crosses
  // both the right edge at 150 and the bottom edge at 180.
  g->DrawSprite(*square, {100, 160}, {20, 20}, 0, false, false, Color::White(), {0.5f, 0.5f});
  PixelImage image = g->ReadPixels();
  EXPECT_TRUE(IsBlack(image.At(10, 100)));  // left bar
  EXPECT_TRUE(IsBlack(image.At(100, 10)));  // top bar
  EXPECT_TRUE(IsBlack(image.At(40, 40)));   // the overhang is clipped, not drawn in the bar
  EXPECT_TRUE(Near(image.At(60, 30), kRed));
  EXPECT_TRUE(Near(image.At(100, 100), kBlue));
  EXPECT_TRUE(Near(image.At(145, 175), kWhite));  // viewport (95,155) is output (145,175)
  EXPECT_TRUE(IsBlack(image.At(155, 175)));       // clipped at the viewport's right edge
  EXPECT_TRUE(IsBlack(image.At(145, 185)));       // and at its bottom edge
}

TEST(GraphicsFrame, AnOpaqueFillReplacesAndTheNextTranslucentOneStillBlends) {
  auto g = MakeGraphics();
  g->BeginFrame({0, 0, 1, 1});
  g->FillRect({0, 0, 100, 100}, {1, 0, 0, 1});
  // The overlap with the red square is 50 to 100 on both axes, so one translucent fill is checked
  // over red and over the blue background. If the opaque fill before it left blending off, both
  // probes would read pure green.
  g->FillRect({50, 50, 100, 100}, {0, 1, 0, 0.5f});
  PixelImage image = g->ReadPixels();
  EXPECT_TRUE(Near(image.At(25, 25), kRed, 0));
  EXPECT_TRUE(Near(image.At(75, 75), {128, 128, 0, 255}, 2));    // half green over red
  EXPECT_TRUE(Near(image.At(125, 125), {0, 128, 128, 255}, 2));  // half green over blue
}

TEST(GraphicsFrame, LetterboxRectFitsTheAspect) {
  const struct {
    Vector2 output;
    Rect want;
  } cases[] = {
      {{1080, 1920}, {0, 0, 1080, 1920}},
      {{1920, 1080}, {656, 0, 608, 1080}},   // pillarbox
      {{1000, 2000}, {0, 111, 1000, 1778}},  // letterbox
  };
  // For 1920x1080 the fitted width is 1080 * 9 / 16 = 607.5, with (1920 - 607.5) / 2 = 656.25 on
  // the left; the table holds these rounded to whole pixels.
  for (const auto& c : cases) ExpectRectNear(Graphics::LetterboxRect(c.output, 9.0f / 16.0f), c.want);
}

TEST(GraphicsFrame, SavePngWritesTheFrameAndNamesABadPath) {
  auto g = MakeGraphics(64, 32);
  g->BeginFrame({0, 1, 0, 1});
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "swatfall-graphics-frame.png";
  std::string error;
  ASSERT_TRUE(g->SavePNG(file, &error)) << error;
  auto saved = Sprite::Load(file, &error);
  ASSERT_TRUE(saved) << error;
  // Unequal sides make a swap of width and height visible.
  EXPECT_EQ(saved->naturalSize(), Vector2(64, 32));
  std::filesystem::remove(file);

  EXPECT_FALSE(g->SavePNG("/nonexistent-folder/frame.png", &error));
  EXPECT_NE(error.find("/nonexistent-folder/frame.png"), std::string::npos) << error;
}

TEST(GraphicsFrame, DrawsIntoAWindow) {
  // SDL returns 0 on success. A machine without a usable video driver skips the test rather than
  // failing it.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no video: " << SDL_GetError();
  SDL_Window* window = SDL_CreateWindow("test", 0, 0, 90, 160, SDL_WINDOW_HIDDEN);
  ASSERT_TRUE(window) << SDL_GetError();
  {
    std::string error;
    // The enclosing block destroys the graphics object before SDL_DestroyWindow runs, so it never
    // outlives the window it draws into.
    auto g = Graphics::CreateForWindow(window, false, &error);
    ASSERT_TRUE(g) << error;
    EXPECT_FALSE(g->isHeadless());
    EXPECT_EQ(g->outputSize(), Vector2(90, 160));
    g->BeginFrame(Color::Black());
    g->FillRect({10, 10, 20, 20}, {0, 1, 0, 1});
    // Pixels are read while the frame is still open, because SDL does not guarantee the back
    // buffer's contents after a present.
    EXPECT_TRUE(Near(g->ReadPixels().At(15, 15), kGreen));
    g->EndFrame();
  }
  SDL_DestroyWindow(window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(GraphicsFrame, HeadlessSizeIsChecked) {
  std::string error;
  EXPECT_FALSE(Graphics::CreateHeadless(0, 100, &error));
  // The message has to quote the rejected size as width x height, so a caller can see which side
  // was zero.
  EXPECT_NE(error.find("0x100"), std::string::npos) << error;
}

}  // namespace
}  // namespace Engine
