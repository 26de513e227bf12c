#include <gtest/gtest.h>

#include "utility/Unicode.hpp"

namespace Swatfall::Utility {
namespace {

const std::u16string R(1, Unicode::kReplacement);

TEST(UnicodeTest, Utf8DecodesToCodeUnitsAndEncodesBack) {
  const struct {
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"", u""},
      {"abc", u"abc"},
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      {"\u00e9\u07ff", u"\u00e9\u07ff"},                          // two-byte range ends
      {"\u0800\ud7ff\ue000\uffff", u"\u0800\ud7ff\ue000\uffff"},  // three-byte range, around surrogates
      {"\U00010000\U0010FFFF", u"\U00010000\U0010FFFF"},          // four-byte range ends
      {"\U0001F600", u"\xD83D\xDE00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Unicode::Utf8ToUtf16(c.utf8), c.utf16) << c.utf8;
    EXPECT_EQ(Unicode::Utf16ToUtf8(c.utf16), c.utf8) << c.utf8;
  }
}

TEST(UnicodeTest, EachMaximalIllFormedSubsequenceBecomesOneReplacement) {
  const struct {
    std::string utf8;
    std::u16string utf16;
  } cases[] = {
      {"\x80", R},  // stray continuation byte
      {"a\xFF"
       "b",
       u"a" + R + u"b"},  // byte that never occurs
      {"\xC3", R},        // truncated at the end
      {"\xC3"
       "a",
       R + u"a"},       // cut short: the breaking byte is read again
      {"\xE6\x97", R},  // one replacement for a truncated three-byte prefix
      {"\xE6\x97"
       "\xE6\x97\xA5",
       R + u"\u65e5"},
      {"\xF0\x9F\x98", R},
      {"\xC0\xAF", R + R},                  // overlong '/': C0 is never a lead byte
      {"\xE0\x80\xAF", R + R + R},          // overlong three-byte form
      {"\xED\xA0\x80", R + R + R},          // encoded lone high surrogate
      {"\xED\xBF\xBF", R + R + R},          // encoded lone low surrogate
      {"\xF4\x90\x80\x80", R + R + R + R},  // above U+10FFFF
      {"\xF5\x80", R + R},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Unicode::Utf8ToUtf16(c.utf8), c.utf16) << testing::PrintToString(c.utf8);
}

TEST(UnicodeTest, LoneSurrogatesEncodeAsReplacement) {
  const std::string fffd = "\xEF\xBF\xBD";
  const struct {
    std::u16string utf16;
    std::string utf8;
  } cases[] = {
      {u"\xD83D", fffd},
      {u"\xDE00", fffd},
      {u"a\xD83D"
       u"b",
       "a" + fffd + "b"},
      {u"\xDE00\xD83D", fffd + fffd},  // a pair in the wrong order is two lone halves
      {u"\xD83D\xD83D\xDE00", fffd + "\U0001F600"},
  };
  for (const auto& c : cases) EXPECT_EQ(Unicode::Utf16ToUtf8(c.utf16), c.utf8);
}

}  // namespace
}  // namespace Swatfall::Utility
