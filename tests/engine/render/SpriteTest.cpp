// Loading sprites: natural sizes, sidecar settings and the errors a content author can cause.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "RenderTestSupport.hpp"
#include "engine/render/backend/Sprite.hpp"

namespace Engine {
namespace {

using namespace RenderTest;

// Copies exactly the characters of the view; no terminating zero is added.
std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

// A scratch folder that lives as long as the object. The destructor deletes it with its contents,
// also when a test returns early, so paths handed out by Write and Path must not be used after
// that.
class TempFolder {
 public:
  TempFolder()
      : path_(std::filesystem::temp_directory_path() / ("swatfall-sprite-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() { std::filesystem::remove_all(path_); }
  std::filesystem::path Write(const std::string& name, std::string_view text) const {
    // Binary mode keeps the bytes as given, and the temporary stream is closed before the path is
    // returned, so the caller can load the file at once.
    std::ofstream(path_ / name, std::ios::binary) << text;
    return path_ / name;
  }
  // Only builds the path and creates nothing, which is how a test gets the name of a file that
  // does not exist.
  std::filesystem::path Path(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

constexpr std::string_view kSquare =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 140 140"><rect width="140" height="140" fill="#fff"/></svg>)";

TEST(Sprite, SvgNaturalSizeComesFromWidthHeightOrViewBox) {
  // Width and height win over the viewBox, so the second case is 64 x 32 and not 10 x 10. Units
  // convert at 96 pixels to the inch: 1in is 96 and 72pt is 96 too. A percentage gives no size of
  // its own, so the viewBox decides, by its last two numbers: "-5,-5, 30 20" is 30 x 20. The last
  // case hides an <svg> in a comment, which must be skipped.
  const struct {
    std::string_view root;
    Vector2 size;
  } cases[] = {
      {R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 140 70">)", {140, 70}},
      {R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="32px" viewBox="0 0 10 10">)", {64, 32}},
      {R"(<svg width='1in' height="72pt">)", {96, 96}},
      {R"(<svg width="100%" height="100%" viewBox="-5,-5, 30 20">)", {30, 20}},
      {"<?xml version=\"1.0\"?>\n<!-- <svg width=\"1\"> -->\n<svg viewBox=\"0 0 12 8\">", {12, 8}},
  };
  for (const auto& c : cases) {
    // The cases hold only the opening tag; the shape and the closing tag are added here to make a
    // whole document.
    std::string doc = std::string(c.root) + R"(<rect width="10" height="10" fill="#fff"/></svg>)";
    std::string error;
    auto sprite = Sprite::FromBytes(Bytes(doc), SpriteFormat::Svg, "test.svg", &error);
    ASSERT_TRUE(sprite) << c.root << ": " << error;
    EXPECT_EQ(sprite->naturalSize(), c.size) << c.root;
  }
}

TEST(Sprite, DefaultsAndWorldSize) {
  std::string error;
  auto sprite = Sprite::FromBytes(Bytes(kSquare), SpriteFormat::Svg, "square.svg", &error);
  ASSERT_TRUE(sprite) << error;
  EXPECT_EQ(sprite->pivot, Vector2(0.5f, 0.5f));
  EXPECT_EQ(sprite->pixelsPerUnit, 100.0f);
  EXPECT_FALSE(sprite->hasBorder());
  // 140 px at 100 pixels per unit is 1.4 units.
  EXPECT_EQ(sprite->worldSize(), Vector2(1.4f, 1.4f));
  auto other = Sprite::FromBytes(Bytes(kSquare), SpriteFormat::Svg, "square.svg", &error);
  // The same bytes under the same name still get a new id: it tells loaded sprites apart, not
  // their sources.
  EXPECT_NE(sprite->id(), other->id());
}

TEST(Sprite, SidecarSetsPivotBorderAndPixelsPerUnit) {
  auto panel = LoadSprite("panel.svg");
  ASSERT_TRUE(panel);
  // Pivots are fractions measured from the bottom-left, so this is the middle of the bottom edge.
  EXPECT_EQ(panel->pivot, Vector2(0.5f, 0.0f));
  EXPECT_EQ(panel->border, (SpriteBorder{10, 10, 10, 10}));
  EXPECT_EQ(panel->pixelsPerUnit, 50.0f);
  EXPECT_EQ(panel->worldSize(), Vector2(0.6f, 0.6f));
}

TEST(Sprite, MalformedSvgErrorsNameTheFile) {
  // The <svg> must be the outermost element, so one nested in <html> does not count. A viewBox
  // with a zero width is the same as no size, even though its height is 10.
  const struct {
    std::string_view text;
    std::string_view reason;
  } cases[] = {
      {"hello", "no <svg> root"},
      {"<html><svg viewBox=\"0 0 1 1\"></svg></html>", "no <svg> root"},
      {R"(<svg viewBox="0 0 10 10"><rect width="1" height="1"/>)", "no closing </svg>"},
      {R"(<svg viewBox="0 0 10 10")", "not closed"},
      {R"(<svg><rect width="1" height="1"/></svg>)", "no size"},
      {R"(<svg viewBox="0 0 0 10"></svg>)", "no size"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(Sprite::FromBytes(Bytes(c.text), SpriteFormat::Svg, "sprites/bad.svg", &error)) << c.text;
    // The colon and space are part of the check: the name has to stand as a prefix before the
    // reason.
    EXPECT_NE(error.find("sprites/bad.svg: "), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
  std::string error;
  EXPECT_FALSE(Sprite::Load(SpritePath("broken.svg"), &error));
  EXPECT_NE(error.find(SpritePath("broken.svg")), std::string::npos) << error;
}

TEST(Sprite, FileErrorsNameTheFile) {
  TempFolder folder;
  const struct {
    std::string file;
    bool write;
    std::string_view contents;
    std::string_view reason;
  } cases[] = {
      {"missing.svg", false, "", "no such image file"},
      {"image.gif", true, "GIF89a", "unsupported image type"},
      {"empty.png", true, "", "empty file"},
      {"fake.png", true, "not a png at all", "malformed PNG"},
  };
  for (const auto& c : cases) {
    // Only cases marked for writing are put on disk, so "missing.svg" is truly absent while
    // "empty.png" exists with no bytes.
    std::filesystem::path path = c.write ? folder.Write(c.file, c.contents) : folder.Path(c.file);
    std::string error;
    EXPECT_FALSE(Sprite::Load(path, &error)) << c.file;
    EXPECT_NE(error.find(c.file), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(Sprite, BadSidecarsNameTheSidecarAndTheKey) {
  TempFolder folder;
  // Errors in a value start with a JSON pointer to the key, syntax errors with a line and column.
  // In {"pivot": [0, 0],} column 18 is the closing brace, the first character that cannot follow
  // the comma. In the last case column 12 is where 1e999 starts, a number too large for a double.
  const struct {
    std::string_view json;
    std::string_view reason;
  } cases[] = {
      {"{\"pivot\": [0.5]}", "/pivot: \"pivot\" must be [x, y]"},
      {"{\"pivot\": [0.5, \"top\"]}", "/pivot: \"pivot\" must be [x, y]"},
      {"{\"border\": [1, 2, 3, -4]}", "/border: \"border\""},
      {"{\"pixelsPerUnit\": 0}", "/pixelsPerUnit: \"pixelsPerUnit\" must be a number above 0"},
      {"{\"ppu\": 10}", "/ppu: unknown key \"ppu\""},
      {"[1, 2]", "expected a JSON object"},
      // The position once, not twice.
      {"{\"pivot\": [0, 0],}", "item.svg.json: invalid JSON at line 1, column 18: syntax error"},
      {"{\"pivot\": [1e999, 0]}", "item.svg.json: invalid JSON at line 1, column 12: number out of range"},
  };
  for (const auto& c : cases) {
    // The image itself is valid, so a failure can only come from the sidecar, which is found by
    // adding ".json" to the full image name. Both files are overwritten on each round.
    std::filesystem::path svg = folder.Write("item.svg", kSquare);
    folder.Write("item.svg.json", c.json);
    std::string error;
    EXPECT_FALSE(Sprite::Load(svg, &error)) << c.json;
    EXPECT_NE(error.find("item.svg.json: "), std::string::npos) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace Engine
