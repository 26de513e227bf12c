// What Graphics hands to SDL, as its draw log records it: which copies blend and which are
// plain copies (an opaque picture under an opaque tint, showing none of its see-through pixels),
// and that the picture is the same either way.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "RenderTestSupport.hpp"
#include "engine/render/backend/DrawRecorder.hpp"

namespace Engine {
namespace {

using namespace RenderTest;

// 40x20: opaque green over its left 30 pixels, nothing over the right 10.
constexpr const char* kPartlyClear =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" viewBox="0 0 40 20">)"
    R"(<rect x="0" y="0" width="30" height="20" fill="#00ff00"/></svg>)";
constexpr const char* kOpaque =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20" viewBox="0 0 40 20">)"
    R"(<rect x="0" y="0" width="40" height="20" fill="#00ff00"/></svg>)";

std::shared_ptr<Sprite> SvgSprite(const char* svg) {
  std::string error;
  const std::string text(svg);
  auto sprite = Sprite::FromBytes({text.begin(), text.end()}, SpriteFormat::Svg, "test.svg", &error);
  EXPECT_TRUE(sprite) << error;
  return sprite;
}

std::vector<std::string> Lines(const std::string& file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

/// The last field of each copy line ("C ..." or "X ..."): its blend, or the turn for X.
std::vector<std::string> Copies(const std::vector<std::string>& lines) {
  std::vector<std::string> copies;
  for (const std::string& l : lines)
    if (!l.empty() && (l[0] == 'C' || l[0] == 'X')) copies.push_back(l);
  return copies;
}

int BlendOf(const std::string& copyLine) {
  std::istringstream in(copyLine);
  std::string field;
  std::vector<std::string> fields;
  while (in >> field) fields.push_back(field);
  return fields.size() > 14 ? std::stoi(fields[14]) : -1;  // kind, id, 4 src, 4 dst, 4 tint, blend
}

std::string RecordPath(const char* name) { return testing::TempDir() + "/draws_" + name; }

struct BlendCase {
  const char* name;
  const char* svg;
  Vector2 position;  // of the sprite's top-left (pivot 0,1) in a 200x200 target
  float angle;
  float alpha;
  int blend;  // 0: copied, 1: blended
};

void PrintTo(const BlendCase& c, std::ostream* os) { *os << c.name; }

class CopyBlend : public testing::TestWithParam<BlendCase> {};

TEST_P(CopyBlend, BlendsOnlyWhereSomethingBelowCanShow) {
  const BlendCase& c = GetParam();
  auto g = MakeGraphics();
  std::string error;
  auto recorder = DrawRecorder::Open(RecordPath(c.name), 1, &error);
  ASSERT_TRUE(recorder) << error;
  g->RecordDraws(std::move(recorder));
  auto sprite = SvgSprite(c.svg);
  g->BeginFrame(Color{1, 0, 0, 1});
  g->DrawSprite(*sprite, c.position, {40, 20}, c.angle, false, false, Color{1, 1, 1, c.alpha}, {0, 1});
  g->EndFrame();
  // The same picture as blending: green where the sprite is opaque, the red below elsewhere.
  const PixelImage image = g->ReadPixels();
  if (c.angle == 0.0f && c.alpha == 1.0f) {
    const int x = static_cast<int>(c.position.x), y = static_cast<int>(c.position.y);
    EXPECT_TRUE(Near(image.At(x + 5, y + 10), kGreen));
    EXPECT_TRUE(Near(image.At(x - 2, y + 10), kRed));
    if (x + 35 < 200) {
      EXPECT_TRUE(Near(image.At(x + 35, y + 10), std::string(c.svg) == kOpaque ? kGreen : kRed));
    }
  }
  g->RecordDraws(nullptr);
  const std::vector<std::string> copies = Copies(Lines(RecordPath(c.name)));
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(BlendOf(copies[0]), c.blend) << copies[0];
}

INSTANTIATE_TEST_SUITE_P(
    Graphics, CopyBlend,
    testing::Values(BlendCase{"opaque", kOpaque, {50, 50}, 0, 1, 0},
                    BlendCase{"opaqueUnderATranslucentTint", kOpaque, {50, 50}, 0, 0.5f, 1},
                    BlendCase{"opaqueTurned", kOpaque, {50, 50}, 30, 1, 1},
                    BlendCase{"clearPartShown", kPartlyClear, {50, 50}, 0, 1, 1},
                    // The clear columns (30 to 40) land past the target's right edge.
                    BlendCase{"clearPartOutsideTheClip", kPartlyClear, {171, 50}, 0, 1, 0},
                    // The clear part starts at the edge, but column 29 beside it is inside, and a
                    // filtered copy samples its neighbour too.
                    BlendCase{"clearPartJustOutside", kPartlyClear, {170, 50}, 0, 1, 1}),
    [](const testing::TestParamInfo<BlendCase>& info) { return std::string(info.param.name); });

// A panel with round (see-through) corners: its corner patches blend, its middle is copied.
TEST(CopyBlend, ANineSlicedPanelCopiesItsOpaqueMiddleAndBlendsItsCorners) {
  auto g = MakeGraphics();
  std::string error;
  auto recorder = DrawRecorder::Open(RecordPath("sliced"), 1, &error);
  ASSERT_TRUE(recorder) << error;
  g->RecordDraws(std::move(recorder));
  auto panel =
      SvgSprite(R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="40" viewBox="0 0 40 40">)"
                R"(<rect x="0" y="0" width="40" height="40" rx="8" fill="#00ff00"/></svg>)");
  panel->border = {12, 12, 12, 12};
  g->BeginFrame(Color{1, 0, 0, 1});
  g->DrawSpriteNineSliced(*panel, {20, 20, 160, 120}, Color::White());
  g->EndFrame();
  const PixelImage image = g->ReadPixels();
  EXPECT_TRUE(Near(image.At(100, 80), kGreen));  // the middle
  EXPECT_TRUE(Near(image.At(20, 20), kRed));     // past the round corner
  g->RecordDraws(nullptr);
  int copied = 0, blended = 0;
  for (const std::string& line : Copies(Lines(RecordPath("sliced"))))
    (BlendOf(line) == 0 ? copied : blended)++;
  EXPECT_GE(copied, 1);
  EXPECT_GE(blended, 4);
  EXPECT_EQ(copied + blended, 9);
}

TEST(DrawRecorder, RecordsOneDrawnFrameInNAndDeclaresEachTextureOnce) {
  auto g = MakeGraphics();
  std::string error;
  auto recorder = DrawRecorder::Open(RecordPath("sampled"), 2, &error);
  ASSERT_TRUE(recorder) << error;
  g->RecordDraws(std::move(recorder));
  auto sprite = SvgSprite(kOpaque);
  for (int frame = 0; frame < 3; ++frame) {
    g->BeginFrame(Color::Black());
    g->DrawSprite(*sprite, {10, 10}, {40, 20}, 0, false, false, Color::White(), {0, 1});
    g->FillRect({0, 0, 5, 5}, Color::White());
    g->EndFrame();
  }
  g->RecordDraws(nullptr);
  const std::vector<std::string> lines = Lines(RecordPath("sampled"));
  auto count = [&](char kind) {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l[0] == kind; });
  };
  EXPECT_EQ(count('F'), 2);  // frames 0 and 2
  EXPECT_EQ(count('E'), 2);
  EXPECT_EQ(count('C'), 2);
  EXPECT_EQ(count('R'), 2);
  EXPECT_EQ(count('T'), 1);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front().rfind("F 200 200 0 0 200 200", 0), 0u) << lines.front();
}

TEST(DrawRecorder, AFileThatCannotBeWrittenIsNamed) {
  std::string error;
  EXPECT_EQ(DrawRecorder::Open("/no/such/folder/draws", 1, &error), nullptr);
  EXPECT_NE(error.find("/no/such/folder/draws"), std::string::npos) << error;
}

}  // namespace
}  // namespace Engine
