// The shared JSON reader: whatever a file holds, reading it gives a value or one bounded line
// saying where and why; never a crash, an exception or a hang.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "engine/content/JsonText.hpp"

namespace Engine {
namespace {

using nlohmann::json;

// Nested empty lists: Deep(2) is "[[]]". The depth equals the argument and the text is twice that
// long.
std::string Deep(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

TEST(JsonText, BadTextIsOneLineWithItsPosition) {
  const struct {
    std::string text;
    std::string error;  // empty: parses
  } cases[] = {
      {"{\"a\": [1, 2]} // comment", ""},
      {Deep(kMaxJsonDepth), ""},
      {"[\"" + std::string(100000, '[') + "\"]", ""},  // brackets inside a string do not nest
      {"{\"a\": 1.5e308, \"b\": -4.9e-324}", ""},
      {Deep(40000), "invalid JSON at line 1, column 257: lists and objects nested deeper than 256 levels"},
      {"{\n  \"abc\": 1e999}", "invalid JSON at line 2, column 10: number out of range: 1e999"},
      {"[-1e400]", "invalid JSON at line 1, column 2: number out of range: -1e400"},
      {"[1" + std::string(400, '0') + "]", "invalid JSON at line 1, column 2: number out of range: 1000"},
      {"{\"a\": 1,}", "invalid JSON at line 1, column 9: syntax error while parsing object key"},
      {"{\"a\": \"\xFF\"}",
       "invalid JSON at line 1, column 8: syntax error while parsing value - invalid string: "
       "ill-formed UTF-8 byte"},
      {"", "invalid JSON at line 1, column 1: syntax error while parsing value"},
      {"[1] [2]", "invalid JSON at line 1, column 5: syntax error while parsing value - unexpected '['"},
      // A key written twice is refused with its pointer, however deep; equal keys in separate
      // objects are not duplicates.
      {"{\"lives\": 5, \"lives\": 1000}", "invalid JSON: the key at /lives is written twice in its object"},
      {"{\"a\": [{}, {\"x\": 1}, [3, {\"k/~\": 1, \"b\": 2, \"k/~\": 3}]]}",
       "invalid JSON: the key at /a/2/1/k~1~0 is written twice in its object"},
      {"{\"a\": {\"x\": 1}, \"b\": {\"x\": 1}, \"c\": [{\"x\": 1}, {\"x\": 2}]}", ""},
      {"{\"a\": 1, \"\\u0061\": 2}", "invalid JSON: the key at /a is written twice in its object"},
  };
  for (const auto& c : cases) {
    json out;
    std::string error;
    const bool ok = ParseJsonText(c.text, out, &error);
    EXPECT_EQ(ok, c.error.empty()) << c.text.substr(0, 40) << " -> " << error;
    if (c.error.empty()) continue;
    // A search from the end that may start only at position 0 is a prefix test.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    // The JSON library's own exception tag and position must not leak into the line, which already
    // gives a position.
    EXPECT_EQ(error.find("json.exception"), std::string::npos) << error;
    EXPECT_EQ(error.find("parse error at"), std::string::npos) << "position given twice: " << error;
    // The 401-digit number would break this bound if it were quoted whole.
    EXPECT_LT(error.size(), 240u) << error;
  }
}

TEST(JsonText, CommentsOnlyWhereAllowed) {
  JsonReadOptions strict;
  strict.allowComments = false;
  json out;
  std::string error;
  EXPECT_FALSE(ParseJsonText("{} // note", out, &error, strict));
  // Comments are allowed by default, and brackets inside one count neither as nesting nor as
  // unclosed lists.
  EXPECT_TRUE(ParseJsonText("{} // note [[[[", out, &error));
}

TEST(JsonText, ReadsOnlySmallRegularFiles) {
  // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
  // pointer to a literal.
  char folderName[] = "/tmp/swatfall-jsontext-XXXXXX";
  ASSERT_TRUE(::mkdtemp(folderName));
  const std::filesystem::path folder = folderName;
  std::ofstream(folder / "ok.json") << "[1, 2]";
  // 2002 bytes, about twice the limit set below.
  std::ofstream(folder / "big.json") << "[" << std::string(2000, ' ') << "]";
  ASSERT_EQ(::mkfifo((folder / "fifo.json").c_str(), 0600), 0);
  JsonReadOptions small;
  small.maxBytes = 1000;
  const struct {
    std::filesystem::path file;
    std::string error;
  } cases[] = {
      {folder / "ok.json", ""},
      {folder / "big.json", "is larger than 1000 bytes"},
      {folder / "fifo.json", "is not a regular file"},  // would block in open() otherwise
      {folder, "is not a regular file"},
      {"/dev/zero", "is not a regular file"},
      {folder / "missing.json", "cannot open the file"},
  };
  for (const auto& c : cases) {
    json out;
    std::string error;
    EXPECT_EQ(ReadJsonFile(c.file, out, &error, small), c.error.empty()) << c.file;
    // Compared whole, unlike the parse errors above; a successful read must leave the text empty.
    EXPECT_EQ(error, c.error) << c.file;
  }
  std::filesystem::remove_all(folder);
}

TEST(JsonText, PreviewIsBoundedHoweverLargeOrDeepTheValue) {
  json deep = json::array();
  json* cursor = &deep;
  for (int i = 0; i < 100000; ++i) {
    cursor->push_back(json::array());
    // Steps into the list just added. Each list receives a single element, so it never reallocates
    // and the pointer stays valid.
    cursor = &(*cursor)[0];
  }
  // The preview stops after three levels, whatever lies beneath.
  EXPECT_EQ(JsonPreview(deep), "[[[...]]]");
  // The inner braces make a list, not an object, because their elements are not pairs that start
  // with a string.
  EXPECT_EQ(JsonPreview(json{{"a", 1}, {"b", {true, nullptr}}}), "{\"a\":1,\"b\":[true,null]}");
  EXPECT_EQ(JsonPreview(json(2.5)), "2.5");
  const std::string huge(1 << 20, 'x');
  EXPECT_LE(JsonPreview(json(huge)).size(), 70u);
  EXPECT_LE(JsonPreview(json(std::vector<json>(100000, json("abcdefgh")))).size(), 140u);
  // A cut never splits a UTF-8 sequence (the result stays valid for JSON output).
  std::string text;
  // Each character takes two bytes, so a limit counted in bytes can fall in the middle of one.
  for (int i = 0; i < 100; ++i) text += "\xC3\xA9";
  json parsed;
  // The parser throws on ill-formed UTF-8 and on a missing closing quote, so parsing the preview
  // back checks both.
  EXPECT_NO_THROW(parsed = json::parse(JsonPreview(json(text), 21)));
}

}  // namespace
}  // namespace Engine
