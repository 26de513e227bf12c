#pragma once
// Small helpers shared by several parts of the game. Helpers that need the scene (target entries,
// star ratings, tag searches) join this class next to the screens that use them.
#include <string>
#include <string_view>

namespace Swatfall::Utility {

class CommonUtil {
 public:
  CommonUtil() = delete;

  // ---- Text and number conversions -------------------------------------------------------------

  /// Two-digit number text: a value below 10 is "0" followed by its decimal form (7 -> "07",
  /// -3 -> "0-3"); any other value is plain decimal (10 -> "10", 123 -> "123").
  static std::string IntToString(int value);
  /// true -> 1, false -> 0: the form flags are stored in.
  static int TrueFalseBoolToZeroOne(bool value);
  /// false exactly for the text "0"; every other text, empty included, reads true.
  static bool ZeroOneToTrueFalseBool(const std::string& value);

  /// The UTF-16 code units of `s` in reverse order. A surrogate pair is reversed unit by unit
  /// like any two units; the scrambler only reverses Base64 text, which is plain ASCII.
  static std::u16string ReverseString(std::u16string_view s);
  /// `s` (UTF-8) with its characters in reverse order. Unlike the code-unit form, a character
  /// outside the Basic Multilingual Plane stays whole: its swapped surrogate halves could not be
  /// written as UTF-8 and would come back as two U+FFFD. Invalid UTF-8 reads as U+FFFD.
  static std::string ReverseString(const std::string& s);

  // ---- Scene helpers ---------------------------------------------------------------------------
};

}  // namespace Swatfall::Utility
