/*
 * Checks the text scrambling of Base64 in both directions: plain text goes through Encrypt and
 * back through Decrypt, and damaged stored texts must be refused. A failed call returns an empty
 * string, so the tests tell failure from an empty result by the log, which LogCapture collects for
 * its scope. Damaged inputs are mostly written as plain Base64 and put through Scrambled, so that
 * a case shows the text Decrypt will see after unscrambling.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/platform/Log.hpp"
#include "utility/Base64.hpp"

namespace Swatfall::Utility {

// Forwards to the two scrambling steps, so that tests can build stored texts that Encrypt would
// not produce and can check the half exchange by itself.
struct Base64TestAccess {
  static std::u16string SwapText(std::u16string_view text) { return Base64::SwapText(text); }
  static std::u16string ReverseText(std::u16string_view text) { return Base64::ReverseText(text); }
};

namespace {

using Engine::LogCapture;
using Engine::LogLevel;

// The stored form of a raw Base64 text, for feeding Decrypt texts that unscramble to it.
std::string Scrambled(std::u16string_view base64) {
  // Reversing first and swapping second gives the same result as the other order only for even
  // lengths, so pass texts of even length. For example "YWJj" reverses to "jJWY" and swaps to
  // "WYjJ", the stored form of "abc".
  std::u16string s = Base64TestAccess::SwapText(Base64TestAccess::ReverseText(base64));
  return std::string(s.begin(), s.end());  // ASCII
}

TEST(Base64Test, KnownScrambledForms) {
  // Independently computed: Base64 of the UTF-8 bytes, halves exchanged, reversed.
  const struct {
    const char* plain;
    const char* scrambled;
  } cases[] = {
      {"abc", "WYjJ"},
      {"a", "QY=="},
      {"ab", "WY=I"},
      {"0", "AM=="},
      {"Swatfall--MusicMute", "ULtwGbhZGdhd3U==QZ0VXTjl2c11"},
      {"Swatfall-Level-1-isLocked", "WZ2VGTtwGbhZGdhd3U==AZlt2Yvx0cp1SMtw"},
      {"h\u00e9llo \u65e5\u672c \U0001F600", "XaOIvxGbpOMaAi5nwDCrcaep"},
  };
  for (const auto& c : cases) {
    // A new capture for each case keeps a log line from one text from being counted against
    // another.
    LogCapture log;
    EXPECT_EQ(Base64::Encrypt(c.plain), c.scrambled) << c.plain;
    EXPECT_EQ(Base64::Decrypt(c.scrambled), c.plain) << c.scrambled;
    EXPECT_TRUE(log.entries().empty()) << c.plain;
  }
}

TEST(Base64Test, RoundTripsEveryPaddingLengthAndNonAsciiText) {
  std::string longText;
  // The characters run from '!' (33) to 'z' (122), so each is one byte. 300 bytes divide by 3,
  // which means this text has no padding.
  for (int i = 0; i < 300; ++i) longText += static_cast<char>('!' + i % 90);
  // These are std::string and not const char* because one case holds a zero byte, which would
  // otherwise end the text early; its length of 10 is passed explicitly for the same reason.
  const std::string cases[] = {
      "x",
      "xy",
      "xyz",
      "wxyz",
      "vwxyz",  // all three padding forms
      "\u00e9",
      "\u00e9\u00e8",
      "\u65e5\u672c\u8a9e",  // two- and three-byte characters
      "\U0001F600",
      "a\U0001F600b\U0001F98B",  // surrogate pairs in the middle of the code units
      "\xEF\xBF\xBD",            // U+FFFD itself
      std::string("nul\0inside", 10),
      " \t\n",
      longText,
  };
  LogCapture log;
  for (const std::string& text : cases) {
    const std::string scrambled = Base64::Encrypt(text);
    EXPECT_EQ(scrambled.size() % 4, 0u) << text;
    EXPECT_EQ(Base64::Decrypt(scrambled), text) << text;
  }
  EXPECT_TRUE(log.entries().empty());
}

TEST(Base64Test, InvalidUtf8InputIsScrambledAsReplacementCharacters) {
  const std::string fffd = "\xEF\xBF\xBD";
  // The first literal is split because a hex escape takes in every hex digit that follows, and 'b'
  // is one. The number of replacements depends on the prefix: ED cannot be followed by A0, so each
  // of the three bytes is replaced separately, while F0 9F 98 is a valid beginning and is replaced
  // as one.
  const struct {
    std::string input;
    std::string reads;
  } cases[] = {
      {"a\xFF"
       "b",
       "a" + fffd + "b"},
      {"\xED\xA0\x80", fffd + fffd + fffd},  // a lone high surrogate written as UTF-8
      {"\xF0\x9F\x98", fffd},                // truncated four-byte sequence
  };
  LogCapture log;
  for (const auto& c : cases) {
    EXPECT_EQ(Base64::Encrypt(c.input), Base64::Encrypt(c.reads));
    EXPECT_EQ(Base64::Decrypt(Base64::Encrypt(c.input)), c.reads);
  }
  EXPECT_TRUE(log.entries().empty());
}

// Decrypt is strict about the Base64 form but lenient about the bytes inside: well-formed Base64
// that holds bad UTF-8 still succeeds and leaves the log empty.
TEST(Base64Test, DecodedBytesThatAreNotUtf8ReadAsReplacementWithoutError) {
  LogCapture log;
  EXPECT_EQ(Base64::Decrypt(Scrambled(u"/w==")), "\xEF\xBF\xBD");  // byte FF
  EXPECT_EQ(Base64::Decrypt(Scrambled(u"Ye2ggGI=")),
            "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"
            "b");  // a ED A0 80 b
  EXPECT_TRUE(log.entries().empty());
}

// Empty input is a valid text for Encrypt, whereas Decrypt treats an empty stored text as an error
// and logs it.
TEST(Base64Test, EmptyTextScramblesToEmptyWithoutALogLine) {
  LogCapture log;
  EXPECT_EQ(Base64::Encrypt(std::string()), "");
  EXPECT_EQ(Base64::Encrypt(""), "");
  EXPECT_TRUE(log.entries().empty());
}

TEST(Base64Test, MissingTextFailsWithOneInfoLine) {
  const char* missing = nullptr;
  {
    LogCapture log;
    EXPECT_EQ(Base64::Encrypt(missing), "");
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, LogLevel::Info);
    EXPECT_EQ(log.entries()[0].message, "Base64.Encrypt: the text to scramble is missing");
  }
  {
    LogCapture log;
    EXPECT_EQ(Base64::Decrypt(missing), "");
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, LogLevel::Info);
    EXPECT_EQ(log.entries()[0].message, "Base64.Decrypt: the scrambled text is missing");
  }
}

TEST(Base64Test, TextsThatDoNotUnscrambleFailWithOneInfoLineNamingThem) {
  // Positions in the messages count from zero in the unscrambled text, not in the stored one:
  // "WY!J" unscrambles to "YWJ!", so its '!' is reported at 3 although it is stored at 2.
  const struct {
    std::string stored;
    const char* mentions;
  } cases[] = {
      {"", "is empty"},
      {"WYjJW", "5 characters, not a multiple of 4"},  // odd: the half exchange drops a unit
      {"WYj", "3 characters"},
      {"WY!J", "'!' at position 3"},
      {"WY jJ", "5 characters"},
      {"WYj\xC3\xA9", "U+00E9"},  // non-ASCII after unscrambling
      {"WY\xFF"
       "J",
       "U+FFFD"},                                 // invalid UTF-8 in the stored text
      {Scrambled(u"YQ=A"), "'=' at position 2"},  // padding inside the text
      {Scrambled(u"Y==="), "'=' at position 1"},  // three padding characters
      {Scrambled(u"===="), "'=' at position 0"},
      {Scrambled(u"YR=="), "bits set beyond its last byte"},  // not what Encrypt writes for "a"
      {Scrambled(u"YWJ-"), "'-'"},                            // URL-safe alphabet is not standard Base64
  };
  for (const auto& c : cases) {
    LogCapture log;
    EXPECT_EQ(Base64::Decrypt(c.stored), "") << c.stored;
    // This has to be an ASSERT, since the lines after it read entry 0.
    ASSERT_EQ(log.entries().size(), 1u) << c.stored;
    EXPECT_EQ(log.entries()[0].level, LogLevel::Info);
    EXPECT_NE(log.entries()[0].message.find(c.mentions), std::string::npos) << log.entries()[0].message;
    // Bytes of 0x80 and above fail one of the two comparisons whether char is signed or not. A
    // space fails too, and all_of is true for an empty text, which is why emptiness is tested
    // separately below.
    const bool printable =
        std::all_of(c.stored.begin(), c.stored.end(), [](char ch) { return ch > 0x20 && ch < 0x7F; });
    if (printable && !c.stored.empty()) {
      EXPECT_NE(log.entries()[0].message.find("\"" + c.stored + "\""), std::string::npos)
          << "names the stored text: " << log.entries()[0].message;
    }
  }
}

TEST(Base64Test, LogLineOfALongOrControlCharacterTextIsCutAndReadable) {
  LogCapture log;
  // 201 characters is not a multiple of 4, so this text is refused, and it is long enough to be
  // cut in the message.
  const std::string stored = std::string(200, '!') + "\x01";
  EXPECT_EQ(Base64::Decrypt(stored), "");
  ASSERT_EQ(log.entries().size(), 1u);
  const std::string& message = log.entries()[0].message;
  // No run of 49 means that at most 48 of the 200 marks are quoted; the next check wants the dots
  // inside the closing quote.
  EXPECT_EQ(message.find(std::string(49, '!')), std::string::npos) << message;
  EXPECT_NE(message.find("...\""), std::string::npos);
  EXPECT_EQ(Base64::Decrypt("WYj\n"), "");
  // The same capture is still active, so the second failure is entry 1. The newline is shown as
  // '?', which keeps the message on one line.
  EXPECT_NE(log.entries()[1].message.find("\"WYj?\""), std::string::npos) << log.entries()[1].message;
}

TEST(Base64Test, HalfExchangeCountsCodeUnits) {
  const struct {
    std::u16string in, out;
  } cases[] = {
      {u"", u""},
      {u"a", u"a"},
      {u"ab", u"ba"},
      {u"abcd", u"cdab"},
      {u"abcde", u"cdabc"},                // last unit dropped, middle one doubled
      {u"\U0001F600xy", u"xy\U0001F600"},  // a pair is two units
      {u"a\U0001F600b",
       u"\xDE00"
       u"ba\xD83D"},  // and can be cut in half
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Base64TestAccess::SwapText(c.in), c.out);
    // Swapping twice restores only even lengths. "abcde" has already lost its 'e' after the first
    // swap, so nothing can bring it back.
    if (c.in.size() % 2 == 0) {
      EXPECT_EQ(Base64TestAccess::SwapText(c.out), c.in);
    }
  }
}

}  // namespace
}  // namespace Swatfall::Utility
