#include "utility/CommonUtil.hpp"

#include <algorithm>

#include "utility/Unicode.hpp"

namespace Swatfall::Utility {

namespace {

bool IsSurrogatePair(char16_t high, char16_t low) {
  return high >= 0xD800 && high <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF;
}

}  // namespace

std::string CommonUtil::IntToString(int value) {
  std::string text = value < 10 ? "0" : "";
  text += std::to_string(value);
  return text;
}

int CommonUtil::TrueFalseBoolToZeroOne(bool value) { return value ? 1 : 0; }

bool CommonUtil::ZeroOneToTrueFalseBool(const std::string& value) { return value != "0"; }

std::u16string CommonUtil::ReverseString(std::u16string_view s) {
  return std::u16string(s.rbegin(), s.rend());
}

std::string CommonUtil::ReverseString(const std::string& s) {
  std::u16string units = ReverseString(Unicode::Utf8ToUtf16(s));
  // Put each reversed pair (now low, high) back in order so the character survives.
  for (std::size_t i = 0; i + 1 < units.size(); ++i) {
    if (IsSurrogatePair(units[i + 1], units[i])) {
      std::swap(units[i], units[i + 1]);
      ++i;
    }
  }
  return Unicode::Utf16ToUtf8(units);
}

}  // namespace Swatfall::Utility
