/*
 * Checks the small text helpers of CommonUtil on tables of values, with no scene or runtime:
 * number padding, flags kept as text, and string reversal by code unit or by whole character.
 */
#include <gtest/gtest.h>

#include <climits>

#include "utility/CommonUtil.hpp"

namespace Swatfall::Utility {
namespace {

// Every value below ten gets a "0" in front, negative ones included, so -3 becomes "0-3" and -10
// becomes "0-10".
TEST(CommonUtilTest, IntToStringPadsValuesBelowTen) {
  const struct {
    int value;
    const char* text;
  } cases[] = {
      {0, "00"},
      {1, "01"},
      {7, "07"},
      {9, "09"},
      {10, "10"},
      {100, "100"},
      {-3, "0-3"},
      {-10, "0-10"},
      {INT_MIN, "0-2147483648"},
      {INT_MAX, "2147483647"},
  };
  for (const auto& c : cases) EXPECT_EQ(CommonUtil::IntToString(c.value), c.text) << c.value;
}

TEST(CommonUtilTest, FlagsConvertToAndFromStoredText) {
  EXPECT_EQ(CommonUtil::TrueFalseBoolToZeroOne(true), 1);
  EXPECT_EQ(CommonUtil::TrueFalseBoolToZeroOne(false), 0);
  EXPECT_FALSE(CommonUtil::ZeroOneToTrueFalseBool("0"));
  // Only the exact text "0" means false. Everything else reads as true, even an empty text or
  // "false".
  for (const char* text : {"1", "00", "", " 0", "0 ", "false", "-0"}) {
    EXPECT_TRUE(CommonUtil::ZeroOneToTrueFalseBool(text)) << '"' << text << '"';
  }
}

TEST(CommonUtilTest, ReverseStringReversesCodeUnits) {
  // The literals are split after \xD800 because 'b' and 'a' are hex digits and would be taken into
  // the escape.
  const struct {
    std::u16string in, out;
  } cases[] = {
      {u"", u""},
      {u"abc", u"cba"},
      {u"a\xD800"
       u"b",
       u"b\xD800"
       u"a"},                              // a lone surrogate is one unit
      {u"\xD83D\xDE00", u"\xDE00\xD83D"},  // a pair is reversed unit by unit
  };
  for (const auto& c : cases) EXPECT_EQ(CommonUtil::ReverseString(c.in), c.out);
}

TEST(CommonUtilTest, ReverseStringOfUtf8KeepsEachCharacterWhole) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"abc", "cba"},
      {"h\u00e9llo", "oll\u00e9h"},
      {"a\U0001F600b\U0001F98B", "\U0001F98Bb\U0001F600a"},  // would be two U+FFFD each unit by unit
      {"\U0001F600\U0001F600", "\U0001F600\U0001F600"},
      {"a\xFF",
       "\xEF\xBF\xBD"
       "a"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CommonUtil::ReverseString(c.in), c.out) << c.in;
    // Starts from c.out because it is valid UTF-8; "a\xFF" would not come back, as its bad byte
    // turns into U+FFFD.
    EXPECT_EQ(CommonUtil::ReverseString(CommonUtil::ReverseString(c.out)), c.out) << c.in;
  }
}

}  // namespace
}  // namespace Swatfall::Utility
