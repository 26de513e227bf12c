#pragma once
// Conversions between UTF-8 (how the game holds text) and UTF-16 code units (what the stored-text
// scrambler counts and reverses). Neither direction fails: what cannot be converted becomes U+FFFD.
#include <string>
#include <string_view>

namespace Swatfall::Utility {

class Unicode {
 public:
  Unicode() = delete;

  static constexpr char16_t kReplacement = u'\uFFFD';

  /// Decodes UTF-8. Every maximal ill-formed subsequence (a stray byte, a truncated or overlong
  /// sequence, an encoded surrogate, a value above U+10FFFF) becomes one U+FFFD.
  static std::u16string Utf8ToUtf16(std::string_view utf8);
  /// Encodes UTF-16 as UTF-8. A surrogate without its partner becomes U+FFFD.
  static std::string Utf16ToUtf8(std::u16string_view utf16);
};

}  // namespace Swatfall::Utility
