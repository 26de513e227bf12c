// A full-screen opaque layer (the scene loader's fade at full opacity) hides what sorts below it:
// that is not drawn while covered, its rasters are made in the covered frames instead, and the
// frame the cover lifts draws it without rasterising.
#include <gtest/gtest.h>

#include "../ui/UiTestSupport.hpp"
#include "RenderTestSupport.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"

namespace Engine {
namespace {

using namespace RenderTest;

constexpr Color kCoverColour{0.2f, 0.4f, 0.6f, 1.0f};

std::uint64_t Made(RenderSystem& render) { return render.graphics().cacheStats().rasterisations; }

class RenderCover : public UiTest::UiFixture {
 protected:
  void SetUp() override {
    UiTest::UiFixture::SetUp();
    render->SetDrawEveryFrame(true);
    Element("Square", {300, 600, 480, 480}).AddComponent<Image>().sprite =
        UiTest::LoadTestSprite("square.svg");
    GameObject& root = rt.CreateObject("Loader", nullptr, true);
    root.AddComponent<Canvas>().sortingOrder = 1000;
    group = &root.AddComponent<CanvasGroup>();
    GameObject& fade = rt.CreateObject("Fade", &root, true);
    auto& rect = RectOf(fade);
    rect.SetAnchorMin({0, 0});
    rect.SetAnchorMax({1, 1});
    rect.SetSizeDelta({0, 0});
    cover = &fade.AddComponent<Image>();
    cover->color = kCoverColour;
  }
  CanvasGroup* group = nullptr;
  Image* cover = nullptr;
};

struct CoverCase {
  const char* name;
  float groupAlpha;
  float colourAlpha;
  float inset;  // canvas pixels short of each edge
  bool covers;
};

void PrintTo(const CoverCase& c, std::ostream* os) { *os << c.name; }

class RenderCoverCases : public RenderCover, public testing::WithParamInterface<CoverCase> {};

TEST_P(RenderCoverCases, OnlyAnOpaqueLayerOverEveryPixelLeavesWhatIsBelowUndrawn) {
  const CoverCase& c = GetParam();
  group->alpha = c.groupAlpha;
  cover->color.a = c.colourAlpha;
  RectOf(cover->gameObject()).SetSizeDelta({-2 * c.inset, -2 * c.inset});
  rt.Frame(0);  // lays the canvases out; its draw is not looked at
  render->graphics().ClearCache();
  const auto before = Made(*render);
  const PixelImage image = Draw();
  EXPECT_EQ(Made(*render) - before, c.covers ? 0u : 1u) << "rasters made for the square beneath";
  if (!c.covers) return;
  const Rgba want{51, 102, 153, 255};
  for (int y = 0; y < UiTest::kHeight; y += 7)
    for (int x = 0; x < UiTest::kWidth; x += 7) ASSERT_TRUE(Near(image.At(x, y), want, 0)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Cover, RenderCoverCases,
                         testing::Values(CoverCase{"opaqueOverEverything", 1.0f, 1.0f, 0.0f, true},
                                         CoverCase{"groupJustBelowFull", 0.99f, 1.0f, 0.0f, false},
                                         CoverCase{"colourJustBelowFull", 1.0f, 0.99f, 0.0f, false},
                                         CoverCase{"twoPixelsShortOfTheEdges", 1.0f, 1.0f, 12.0f, false},
                                         CoverCase{"aThirdOfAPixelShort", 1.0f, 1.0f, 2.0f, true}),
                         [](const testing::TestParamInfo<CoverCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(RenderCover, ASpritePictureIsNoCover) {
  cover->sprite = UiTest::LoadTestSprite("square.svg");  // may hold transparent pixels
  rt.Frame(0);
  render->graphics().ClearCache();
  const auto before = Made(*render);
  Draw();
  EXPECT_EQ(Made(*render) - before, 2u);  // the cover's picture and the square beneath
}

TEST_F(RenderCover, WhatACoverHidesIsAllMadeUnderItAndShowsWhenItLifts) {
  // Far more than a frame's slice of preparing: all of it is made while the cover is up.
  constexpr int kMore = 40;
  for (int i = 0; i < kMore; ++i)
    Element("Panel" + std::to_string(i), {0, 0, 1080.0f - 12 * i, 1920.0f - 12 * i})
        .AddComponent<Image>()
        .sprite = UiTest::LoadTestSprite("square.svg");
  rt.Frame(1.0 / 60);
  EXPECT_EQ(Made(*render), 0u) << "the first picture waits for nothing it does not show";
  rt.Frame(1.0 / 60);
  EXPECT_EQ(render->preparing(), 0u);
  EXPECT_EQ(Made(*render), 1u + kMore) << "made in the next frame, still covered";
  group->alpha = 0.5f;
  rt.Frame(1.0 / 60);
  EXPECT_EQ(Made(*render), 1u + kMore) << "the frame the cover lifts from rasterises nothing";
  const PixelImage image = render->graphics().ReadPixels();
  const Rgba under = image.At(UiTest::kWidth / 2, UiTest::kHeight / 2);
  EXPECT_FALSE(Near(under, {51, 102, 153, 255}, 4)) << "the square shows through the half cover";
}

}  // namespace
}  // namespace Engine
