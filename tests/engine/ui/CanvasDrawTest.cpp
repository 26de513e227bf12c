/*
 * Builds small canvases, draws them into a pixel image and checks where the ink lands and in what
 * colour; canvas placement and fill clamping are checked without pixels. Element rects are in
 * canvas units measured from the parent's lower left corner, while pixel rows count from the top,
 * and ViewportRect converts between them at six units to a pixel. AddImage and Element only set up
 * objects, so a changed component shows its effect only after another Draw.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.hpp"
#include "engine/render/RenderTestSupport.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Mask.hpp"
#include "engine/ui/RectMask2D.hpp"
#include "engine/ui/Text.hpp"
#include "support/TestPaths.hpp"

using namespace Engine;
using namespace Engine::UiTest;
using namespace Engine::RenderTest;

namespace {

// ---- placement ---------------------------------------------------------------------------------

struct PlacementCase {
  const char* name;
  int screenW, screenH;
  Vector2 cameraAt;
  float ortho;
  // Expected canvas size in canvas units, for a reference of 1080 by 1920. The height stays 1920
  // unless that would make the width less than 1080: a 500 by 500 screen gives 1920 by 1920, but
  // 720 by 1600 would give a width of 864, so the width is held at 1080 and the height grows to
  // 2400.
  Vector2 rootSize;
};
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class CanvasPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(CanvasPlacement, CoversTheCameraViewAndMatchesHeight) {
  const PlacementCase& c = GetParam();
  // The screen size is static state that outlives this Runtime, so it is put back on the last
  // line. The checks are EXPECT and not ASSERT, which would return early and leave the changed
  // size to later tests.
  const int oldW = Screen::width(), oldH = Screen::height();
  Screen::SetSize(c.screenW, c.screenH);
  Runtime rt(TestPaths::Data("/content"));
  rt.NewScene("Test");
  GameObject& camGo = rt.CreateObject("Camera");
  Camera& cam = camGo.AddComponent<Camera>();
  cam.orthographicSize = c.ortho;
  camGo.transform().SetPosition({c.cameraAt.x, c.cameraAt.y, -10});
  GameObject& go = rt.CreateObject("Canvas", nullptr, true);
  Canvas& canvas = go.AddComponent<Canvas>();
  rt.Frame(1.0 / 60);

  auto& root = static_cast<RectTransform&>(go.transform());
  EXPECT_NEAR(root.rect().width, c.rootSize.x, 0.01f);
  EXPECT_NEAR(root.rect().height, c.rootSize.y, 0.01f);
  // The scale depends on the camera's size and not on the screen's shape: an orthographic size of
  // 10 gives 20 / 1920 world units per canvas unit in the tall case too, where 2400 units then
  // cover a height of 25.
  EXPECT_NEAR(canvas.worldPerCanvasPixel(), 2 * c.ortho / 1920.0f, 1e-6f);
  Vector2 corners[4];
  root.GetWorldCorners(corners);
  const Rect view = cam.worldRect();
  // A tall screen sees more height, never less than the reference width.
  EXPECT_GE(view.width, 2 * c.ortho * 9.0f / 16.0f - 1e-3f);
  EXPECT_GE(view.height, 2 * c.ortho - 1e-3f);
  // Corner 0 is the lower left and corner 2 the opposite one, so these two fix the whole
  // rectangle, including a camera that is not at the origin.
  EXPECT_NEAR(corners[0].x, view.x, 1e-3f);
  EXPECT_NEAR(corners[0].y, view.y, 1e-3f);
  EXPECT_NEAR(corners[2].x, view.xMax(), 1e-3f);
  EXPECT_NEAR(corners[2].y, view.yMax(), 1e-3f);
  Screen::SetSize(oldW, oldH);
}

INSTANTIATE_TEST_SUITE_P(Aspects, CanvasPlacement,
                         ::testing::Values(PlacementCase{"Portrait", 1080, 1920, {0, 0}, 10, {1080, 1920}},
                                           PlacementCase{"Square", 500, 500, {0, 0}, 10, {1920, 1920}},
                                           PlacementCase{"TallPhone", 720, 1600, {0, 0}, 10, {1080, 2400}},
                                           PlacementCase{
                                               "MovedZoomed", 1080, 1920, {3, -7}, 5, {1080, 1920}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- images --------------------------------------------------------------------------------------

struct CanvasDraw : UiFixture {
  Image& AddImage(const std::string& name, Rect r, Color color, GameObject* parent = nullptr,
                  std::shared_ptr<Sprite> sprite = nullptr) {
    Image& img = Element(name, r, parent).AddComponent<Image>();
    img.color = color;
    img.sprite = std::move(sprite);
    return img;
  }
};

TEST_F(CanvasDraw, ImagesCoverTheirRectsChildrenOverParents) {
  const Rect panel{240, 660, 600, 600};
  Image& parent = AddImage("Panel", panel, {1, 0, 0, 1}, nullptr, LoadTestSprite("square.svg"));
  AddImage("Right", {300, 0, 300, 600}, {0, 0, 1, 1}, &parent.gameObject());  // solid, no sprite
  Image& hidden = AddImage("Hidden", {0, 0, 600, 600}, {0, 1, 0, 1}, &parent.gameObject());
  // This image and the next would paint the whole panel green if they were drawn. One is switched
  // off through its object and the other through its component, so both ways of hiding are
  // covered.
  hidden.gameObject().SetActive(false);
  Image& off = AddImage("Off", {0, 0, 600, 600}, {0, 1, 0, 1}, &parent.gameObject());
  off.SetEnabled(false);

  const PixelImage img = Draw();
  const Rect want = ViewportRect(panel);
  ExpectRectNear(InkBounds(img), want);
  // The panel is 100 pixels wide and the blue child starts at its middle, so 20 pixels in shows
  // the parent and 80 pixels in shows the child.
  EXPECT_TRUE(Near(img.At(int(want.x + 20), int(want.y + 50)), kRed));
  EXPECT_TRUE(Near(img.At(int(want.x + 80), int(want.y + 50)), kBlue));
}

TEST_F(CanvasDraw, CanvasGroupAlphasMultiply) {
  GameObject& outer = Element("Outer", {0, 0, 1080, 1920});
  outer.AddComponent<CanvasGroup>().alpha = 0.5f;
  GameObject& inner = Element("Inner", {0, 0, 1080, 1920}, &outer);
  inner.AddComponent<CanvasGroup>().alpha = 0.5f;
  AddImage("Quarter", {0, 0, 540, 1920}, {1, 1, 1, 1}, &inner);
  AddImage("Half", {540, 0, 540, 1920}, {1, 1, 1, 1}, &outer);
  const PixelImage img = Draw();
  // White over black at 0.5 * 0.5 gives 255 * 0.25, about 64; the image under the outer group
  // alone gives about 128.
  EXPECT_NEAR(img.At(40, 160).r, 64, 3);
  EXPECT_NEAR(img.At(140, 160).r, 128, 3);
}

struct FillCase {
  const char* name;
  FillMethod method;
  int origin;
  float amount;
  bool withSprite;
  bool upperLeft, upperRight, lowerLeft, lowerRight;  // quadrants that are covered
};
void PrintTo(const FillCase& c, std::ostream* os) { *os << c.name; }

class ImageFill : public CanvasDraw, public ::testing::WithParamInterface<FillCase> {};

TEST_P(ImageFill, RevealsThePartAsked) {
  const FillCase& c = GetParam();
  const Rect r{240, 660, 600, 600};
  Image& img =
      AddImage("Fill", r, {1, 1, 1, 1}, nullptr, c.withSprite ? LoadTestSprite("square.svg") : nullptr);
  img.type = ImageType::Filled;
  img.fillMethod = c.method;
  img.fillOrigin = c.origin;
  img.SetFillAmount(c.amount);
  const PixelImage pix = Draw();
  const Rect v = ViewportRect(r);
  // Sample well inside each quadrant, away from the fill's edges.
  auto covered = [&](float fx, float fy) {
    // Anything not black counts as covered. The fy fraction runs downwards, so 0.3 samples the
    // upper half and 0.8 the lower half.
    return !IsBlack(pix.At(int(v.x + v.width * fx), int(v.y + v.height * fy)));
  };
  EXPECT_EQ(covered(0.2f, 0.3f), c.upperLeft);
  EXPECT_EQ(covered(0.8f, 0.3f), c.upperRight);
  EXPECT_EQ(covered(0.3f, 0.8f), c.lowerLeft);
  EXPECT_EQ(covered(0.8f, 0.8f), c.lowerRight);
  EXPECT_EQ(CountInkOutside(pix, v), 0);
}

// Origin 0 means left, bottom or the bottom centre, depending on the method. The radial fill runs
// clockwise from there, so a quarter covers the lower left and three quarters leave only the lower
// right empty.
INSTANTIATE_TEST_SUITE_P(
    Methods, ImageFill,
    ::testing::Values(
        FillCase{"HorizontalHalf", FillMethod::Horizontal, 0, 0.5f, true, true, false, true, false},
        FillCase{"HorizontalFromRight", FillMethod::Horizontal, 1, 0.5f, true, false, true, false, true},
        FillCase{"VerticalHalf", FillMethod::Vertical, 0, 0.5f, true, false, false, true, true},
        FillCase{"SolidHorizontalHalf", FillMethod::Horizontal, 0, 0.5f, false, true, false, true, false},
        FillCase{"RadialQuarterFromBottom", FillMethod::Radial360, 0, 0.25f, true, false, false, true, false},
        FillCase{"RadialThreeQuarters", FillMethod::Radial360, 0, 0.75f, true, true, true, true, false},
        FillCase{"Empty", FillMethod::Horizontal, 0, 0.0f, true, false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ImageFillAmount, IsClamped) {
  Image img;
  // NaN needs its own case because every ordered comparison with it is false, so a plain pair of
  // range checks would let it through.
  for (auto [in, out] : {std::pair{-1.0f, 0.0f}, {0.3f, 0.3f}, {7.0f, 1.0f}, {NAN, 0.0f}}) {
    img.SetFillAmount(in);
    EXPECT_EQ(img.fillAmount(), out) << in;
  }
}

TEST_F(CanvasDraw, RotatedRectTurnsTheImage) {
  Image& img = AddImage("Bar", {240, 900, 600, 120}, {1, 1, 1, 1}, nullptr, LoadTestSprite("square.svg"));
  RectTransform& rt = RectOf(img.gameObject());
  // The turn is about the pivot, so a centred pivot placed at the canvas centre keeps the bar
  // there. The 600 by 120 bar then spans 480 to 600 across and 660 to 1260 up, which at six units
  // to a pixel is the rect expected below.
  rt.SetPivot({0.5f, 0.5f});
  rt.SetAnchoredPosition({540, 960});
  rt.SetLocalEulerAngles({0, 0, 90});
  ExpectRectNear(InkBounds(Draw()), {80, 110, 20, 100});
  img.sprite = nullptr;  // the solid colour turns the same way
  ExpectRectNear(InkBounds(Draw()), {80, 110, 20, 100});
}

TEST_F(CanvasDraw, MasksClipChildrenToTheirRect) {
  const Rect view{240, 660, 300, 300};
  GameObject& port = Element("Viewport", view);
  port.AddComponent<RectMask2D>();
  // Sticks out of the viewport by 300 units on each side, so a missing clip on any edge would
  // widen the ink.
  AddImage("Big", {-300, -300, 900, 900}, {1, 1, 1, 1}, &port);
  ExpectRectNear(InkBounds(Draw()), ViewportRect(view));

  // A Mask that hides its own picture still clips the children.
  port.GetComponent<RectMask2D>()->SetEnabled(false);
  Image& backdrop = port.AddComponent<Image>();
  backdrop.color = {1, 0, 0, 1};
  port.AddComponent<Mask>().showMaskGraphic = false;
  const PixelImage img = Draw();
  ExpectRectNear(InkBounds(img), ViewportRect(view));
  // The middle of the viewport, which covers pixels 40 to 90 across and 160 to 210 down.
  EXPECT_TRUE(Near(img.At(65, 185), kWhite));  // the child, not the red backdrop
}

// ---- text ----------------------------------------------------------------------------------------

struct AlignCase {
  TextAnchor anchor;
  float fx, fy;  // where the ink's centre lies in the rect, as fractions (0 left/top)
};

TEST_F(CanvasDraw, TextDrawsInsideItsRectAtItsAlignment) {
  const Rect r{120, 600, 840, 600};
  Text& text = Element("Label", r).AddComponent<Text>();
  text.SetText("Hi");
  text.fontSize = 120;
  const Rect v = ViewportRect(r);
  for (AlignCase c :
       {AlignCase{TextAnchor::UpperLeft, 0.0f, 0.0f}, AlignCase{TextAnchor::MiddleCenter, 0.5f, 0.5f},
        AlignCase{TextAnchor::LowerRight, 1.0f, 1.0f}}) {
    text.alignment = c.anchor;
    const PixelImage img = Draw();
    const Rect ink = InkBounds(img);
    ASSERT_GT(ink.width, 0) << int(c.anchor);
    EXPECT_EQ(CountInkOutside(img, v), 0) << int(c.anchor);
    // The block sits against the asked sides: the free space lies on the other side(s).
    const Vector2 centre = ink.center();
    // Slack is the room left beside the ink. With ink 20 pixels wide in this 140 pixel rect it is
    // 120, so a fraction of 0.5 puts the centre at 10 + 60 = 70 and a fraction of 1 at 130.
    const float slackX = v.width - ink.width, slackY = v.height - ink.height;
    EXPECT_NEAR(centre.x, v.x + ink.width / 2 + slackX * c.fx, 4.0f) << int(c.anchor);
    EXPECT_NEAR(centre.y, v.y + ink.height / 2 + slackY * c.fy, 6.0f) << int(c.anchor);
  }
}

TEST_F(CanvasDraw, TextWrapsToItsWidth) {
  Text& text = Element("Label", {120, 600, 480, 900}).AddComponent<Text>();
  text.fontSize = 60;
  text.SetText("one two three four five six");
  const Rect wrapped = InkBounds(Draw());
  // 480 units are 80 pixels, with one more allowed for the soft edge of a glyph.
  EXPECT_LE(wrapped.width, 80.0f + 1.0f);
  text.horizontalOverflow = HorizontalWrapMode::Overflow;
  const Rect overflow = InkBounds(Draw());
  EXPECT_GT(overflow.width, wrapped.width);
  EXPECT_LT(overflow.height, wrapped.height);
}

TEST_F(CanvasDraw, TextIsRasterisedOnlyWhenItChanges) {
  Text& text = Element("Label", {120, 600, 840, 300}).AddComponent<Text>();
  text.SetText("Score 10");
  Draw();
  TextCache& cache = render->graphics().text();
  // Taken after the first Draw, so the text's initial rasterisation is already counted and only
  // later ones show as a difference.
  const auto before = cache.rasterisations();
  text.SetText("Score 10");
  Draw();
  Draw();
  EXPECT_EQ(cache.rasterisations(), before);
  text.SetText("Score 11");
  Draw();
  EXPECT_EQ(cache.rasterisations(), before + 1);
  // An animated scale draws the same pixels larger instead of rasterising again.
  text.transform().SetLocalScale({1.3f, 1.3f, 1});
  Draw();
  EXPECT_EQ(cache.rasterisations(), before + 1);
}

}  // namespace
