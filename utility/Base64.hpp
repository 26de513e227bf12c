#pragma once
// Scrambles every key and value the game keeps in the preference store. The scrambled form of a
// text is the standard Base64 (RFC 4648) of its UTF-8 bytes with its two halves exchanged and
// then reversed. No key is involved: the same text always scrambles the same way, which is what
// lets the store find an entry by scrambling its plain key again.
#include <string>
#include <string_view>

namespace Swatfall::Utility {

class Base64 {
 public:
  Base64() = delete;

  /// The scrambled form of `plainText` (UTF-8; invalid sequences count as U+FFFD). Empty for an
  /// empty text. Never throws: a failure logs its message at info level and gives empty text.
  static std::string Encrypt(const std::string& plainText);
  /// As above; a null pointer is a missing text, which fails.
  static std::string Encrypt(const char* plainText);

  /// The plain text (UTF-8) back from a scrambled text. A text that is empty, missing (null) or
  /// does not unscramble to valid Base64 logs one info line naming it and gives empty text.
  /// Decoded bytes that are not valid UTF-8 are no error: they read as U+FFFD.
  static std::string Decrypt(const std::string& encryptedText);
  static std::string Decrypt(const char* encryptedText);

 private:
  friend struct Base64TestAccess;

  /// Exchanges the halves: the floor(n/2) units from position floor(n/2), then the first
  /// ceil(n/2) units. Its own inverse for an even length; for an odd one the last unit is lost
  /// and the middle one doubled ("abcde" -> "cdabc").
  static std::u16string SwapText(std::u16string_view text);
  static std::u16string ReverseText(std::u16string_view text);

  static std::string EncryptOrThrow(const std::string& plainText);
  static std::string DecryptOrThrow(const std::string& encryptedText);
};

}  // namespace Swatfall::Utility
