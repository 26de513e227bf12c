// The web build parses and prints floats with the portable stand-ins; here they must agree with
// the standard library they replace, on the same text.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "engine/platform/NumberText.hpp"

namespace Engine {
namespace {

template <class T>
void ExpectSameParse(const std::string& text) {
  SCOPED_TRACE("text \"" + text + "\"");
  T expected = T(-7), actual = T(-7);
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const auto want = std::from_chars(first, last, expected);
  const auto got = NumberTextPortable::FromChars(first, last, actual);
  EXPECT_EQ(got.ec, want.ec);
  EXPECT_EQ(got.ptr - first, want.ptr - first);
  if (std::isnan(expected))
    EXPECT_TRUE(std::isnan(actual));
  else
    EXPECT_EQ(actual, expected);
}

TEST(NumberText, PortableParseAgreesWithTheStandardLibrary) {
  const char* cases[] = {"0", "2.5", "-0.125", ".5", "5.", "1e3", "1E-3", "-2.5e+2", "3.4e38",
                         // Stops where the number ends.
                         "12abc", "1.5.5", "1e", "1e+", "2,5", "7 ", "0x1A", "00012",
                         // Words the format takes, in any case.
                         "inf", "-Infinity", "NaN", "nan(123)", "nan(", "infinit",
                         // Not numbers at all.
                         "", "+1", " 1", "-", ".", "e5", "abc", "--1",
                         // Too large to hold.
                         "1e400", "-1e400"};
  for (const char* text : cases) {
    ExpectSameParse<float>(text);
    ExpectSameParse<double>(text);
  }
}

TEST(NumberText, PortableShortestTextReadsBackAsTheSameFloat) {
  const float cases[] = {0.0f,        -0.0f, 2.5f,  0.1f,   -3.75f, 1.0f,          100.0f, 1.0f / 3.0f,
                         123456.789f, 1e10f, 1e-4f, 0.001f, 1e16f,  3.4028235e38f, 1e-7f};
  for (float v : cases) {
    const std::string text = NumberTextPortable::ShortestText(v);
    SCOPED_TRACE("value text \"" + text + "\"");
    float back = 0.0f;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), back);
    EXPECT_EQ(r.ec, std::errc());
    EXPECT_EQ(back, v);
    EXPECT_EQ(text, ShortestText(v));
  }
  EXPECT_EQ(NumberTextPortable::ShortestText(std::numeric_limits<float>::infinity()), "inf");
  EXPECT_EQ(NumberTextPortable::ShortestText(-std::numeric_limits<float>::infinity()), "-inf");
  EXPECT_EQ(NumberTextPortable::ShortestText(std::nanf("")), "nan");
}

}  // namespace
}  // namespace Engine
