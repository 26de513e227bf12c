// Text: fonts, layout, the text cache and where drawn text lands.
#include <gtest/gtest.h>

#include "RenderTestSupport.hpp"

namespace Engine {
namespace {

using namespace RenderTest;

// A failure is recorded but the null pointer is still returned, so callers that dereference the
// text check it first.
std::shared_ptr<const TextTexture> MakeText(Graphics& g, std::string_view text, const TextStyle& style) {
  std::string error;
  auto texture = g.text().Get(text, style, &error);
  EXPECT_TRUE(texture) << error;
  return texture;
}

TEST(Text, DrawsInsideItsRectangleAndTintsWithoutRerendering) {
  auto g = MakeGraphics();
  TextStyle style;
  style.sizePx = 24;
  auto text = MakeText(*g, "Swat 42!", style);
  ASSERT_TRUE(text);
  std::string error;
  EXPECT_EQ(g->text().Measure("Swat 42!", style, &error), text->size());

  const Vector2 at{30, 70};
  g->BeginFrame(Color::Black());
  g->DrawText(*text, at, {1, 1, 0, 1});
  PixelImage image = g->ReadPixels();
  Rect ink = InkBounds(image);
  EXPECT_GT(CountInk(image), 100);
  // With a margin of 0, no pixel whose centre lies outside the measured block may be touched.
  EXPECT_EQ(CountInkOutside(image, {at.x, at.y, text->size().x, text->size().y}, 0.0f), 0);
  EXPECT_GT(ink.width, text->width() * 0.8f);  // the glyphs span most of the block
  // Glyph edges are blended with the background and come out darker, so one bright pixel on the
  // middle row of the ink is enough. Its blue must be almost gone, which shows that the tint was
  // applied.
  bool yellow = false;
  for (int x = int(ink.x); x < int(ink.xMax()); ++x) {
    Rgba p = image.At(x, int(ink.center().y));
    yellow = yellow || (p.r > 200 && p.g > 200 && p.b < 20);
  }
  EXPECT_TRUE(yellow);

  EXPECT_EQ(MakeText(*g, "Swat 42!", style), text);  // same text and style: the cached texture
  // Measuring, the first Get and the repeated Get together cost one rasterisation, and so did
  // drawing in yellow: the colour is not part of the style.
  EXPECT_EQ(g->text().rasterisations(), 1u);
}

TEST(Text, StyleChangesMakeNewTextures) {
  auto g = MakeGraphics();
  TextStyle base;
  auto first = MakeText(*g, "Level 3", base);
  TextStyle bold = base;
  bold.face = FontFace::Bold;
  TextStyle bigger = base;
  bigger.sizePx = 40;
  EXPECT_NE(MakeText(*g, "Level 3", bold), first);
  EXPECT_GT(MakeText(*g, "Level 3", bigger)->height(), first->height());
  EXPECT_NE(MakeText(*g, "Level 4", base), first);
  // Four entries: "Level 3" in the base, bold and bigger styles, and "Level 4" in the base style.
  EXPECT_EQ(g->text().count(), 4);
}

TEST(Text, WrapsAtSpacesAndAlignsEachLine) {
  auto g = MakeGraphics(300, 300);
  TextStyle style;
  style.sizePx = 20;
  style.wrapWidth = 120;
  std::string error;
  const Vector2 oneLine = g->text().Measure("one", style, &error);
  const Vector2 wrapped = g->text().Measure("one two three four five", style, &error);
  // Wrapped text is as wide as the wrap width, not as its longest line; alignment needs that spare
  // room.
  EXPECT_EQ(wrapped.x, 120);
  EXPECT_GE(wrapped.y, oneLine.y * 2);
  style.lineSpacing = 2.0f;
  EXPECT_GT(g->text().Measure("one two three four five", style, &error).y, wrapped.y * 1.5f);
  style.lineSpacing = 1.0f;
  EXPECT_EQ(g->text().Measure("a\nb\nc", {}, &error).y, g->text().Measure("a\nb\nc", {}, &error).y);
  // Empty text has no size at all, even with a wrap width of 120 set.
  EXPECT_EQ(g->text().Measure("", style, &error), Vector2(0, 0));

  // A word longer than the wrap width is split rather than overflowing.
  EXPECT_EQ(g->text().Measure("Wwwwwwwwwwwwwwwwwwwwwwwwwwww", style, &error).x, 120);

  // The block is 120 wide and drawn at x 0, so the left edge of the ink is the indent that the
  // alignment gave to "hi". The ranges leave room for the width of the glyphs and do not overlap.
  const struct {
    TextAlign align;
    float inkLeftMin, inkLeftMax;
  } cases[] = {{TextAlign::Left, 0, 3}, {TextAlign::Center, 40, 60}, {TextAlign::Right, 90, 120}};
  for (const auto& c : cases) {
    style.align = c.align;
    auto text = MakeText(*g, "hi", style);
    g->BeginFrame(Color::Black());
    g->DrawText(*text, {0, 0}, Color::White());
    Rect ink = InkBounds(g->ReadPixels());
    EXPECT_GE(ink.x, c.inkLeftMin) << int(c.align);
    EXPECT_LE(ink.x, c.inkLeftMax) << int(c.align);
  }
}

TEST(Text, EmptyTextDrawsNothingAndHandlesOutliveTheirGraphics) {
  auto g = MakeGraphics();
  auto empty = MakeText(*g, "", {});
  // Empty text is not an error: it yields a real handle of size zero that can be passed to
  // DrawText.
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->size(), Vector2(0, 0));
  g->BeginFrame(Color::Black());
  g->DrawText(*empty, {10, 10}, Color::White());
  EXPECT_EQ(CountInk(g->ReadPixels()), 0);

  auto kept = MakeText(*g, "kept", {});
  // Destroys the graphics while the handle is still held. The handle stays valid as an object but
  // must let go of its texture, which cannot outlive the renderer that made it.
  g.reset();
  EXPECT_EQ(kept->sdlTexture(), nullptr);  // and releasing it now is safe
}

TEST(Text, FontErrorsSayWhatIsWrong) {
  // The only folder given does not exist, so the message has to name both the font file wanted and
  // the folder searched.
  FontLibrary nowhere({"/nonexistent/fonts"});
  std::string error;
  EXPECT_EQ(nowhere.Get(FontFace::Bold, 20, &error), nullptr);
  EXPECT_NE(error.find("DejaVuSans-Bold.ttf"), std::string::npos) << error;
  EXPECT_NE(error.find("/nonexistent/fonts"), std::string::npos) << error;

  // Uses the default search folders, so the checks at 16 px need the regular font to be installed
  // on the machine.
  FontLibrary fonts;
  EXPECT_EQ(fonts.Get(FontFace::Regular, 0, &error), nullptr);
  EXPECT_NE(error.find("0 px"), std::string::npos) << error;
  EXPECT_NE(fonts.Get(FontFace::Regular, 16, &error), nullptr) << error;
  // Compares pointers: asking again for the same face and size must return the font already
  // opened.
  EXPECT_EQ(fonts.Get(FontFace::Regular, 16, &error), fonts.Get(FontFace::Regular, 16, &error));
}

}  // namespace
}  // namespace Engine
