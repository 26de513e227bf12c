/*
 * Converts between text and floating point numbers, through the standard library where it supports
 * that and through portable code otherwise. The portable reader first scans how far a valid number
 * reaches, then gives just that part to strtof or strtod, so their wider grammar never shows. The
 * portable writer tries rising precision until the text reads back as the same float, then picks
 * the shorter of two notations.
 */
#include "engine/platform/NumberText.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace Engine {

namespace NumberTextPortable {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `word` must be lower case, as only the text is folded. The length is tested first because the
// text need not end in a null character.
bool StartsWithWord(const char* p, const char* last, std::string_view word) {
  if (last - p < static_cast<std::ptrdiff_t>(word.size())) return false;
  for (size_t i = 0; i < word.size(); ++i)
    if (Lower(p[i]) != word[i]) return false;
  return true;
}

// Where the longest number the general format accepts ends; `first` when there is none.
const char* ScanNumber(const char* first, const char* last) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  // The longer word is tried first; otherwise "infinity" would match "inf" and end after three
  // characters.
  if (StartsWithWord(p, last, "infinity")) return p + 8;
  if (StartsWithWord(p, last, "inf")) return p + 3;
  if (StartsWithWord(p, last, "nan")) {
    p += 3;
    // "nan(chars)" only when the bracket closes; else just "nan".
    if (p != last && *p == '(') {
      const char* q = p + 1;
      while (q != last && (IsDigit(*q) || (Lower(*q) >= 'a' && Lower(*q) <= 'z') || *q == '_')) ++q;
      if (q != last && *q == ')') return q + 1;
    }
    return p;
  }
  const char* digits = p;
  while (p != last && IsDigit(*p)) ++p;
  // A digit on either side of the point is enough: "5." and ".5" are numbers, "." alone is not.
  bool any = p != digits;
  if (p != last && *p == '.') {
    const char* fraction = ++p;
    while (p != last && IsDigit(*p)) ++p;
    any = any || p != fraction;
  }
  if (!any) return first;
  if (p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    const char* exponent = q;
    while (q != last && IsDigit(*q)) ++q;
    // The exponent counts only if it has digits, so "2e+" ends right after the 2 and the rest is
    // left to the caller.
    if (q != exponent) p = q;
  }
  return p;
}

template <class T>
std::from_chars_result Parse(const char* first, const char* last, T& value) {
  const char* end = ScanNumber(first, last);
  if (end == first) return {first, std::errc::invalid_argument};
  // strtod wants a terminated string and reads the same grammar (and hex, ruled out above).
  const std::string text(first, end);
  // strtof and strtod set errno on a range error but do not clear it on success, so an old ERANGE
  // would be mistaken for a new one.
  errno = 0;
  char* stop = nullptr;
  T parsed;
  if constexpr (sizeof(T) == sizeof(float))
    parsed = std::strtof(text.c_str(), &stop);
  else
    parsed = std::strtod(text.c_str(), &stop);
  if (stop != text.c_str() + text.size()) return {first, std::errc::invalid_argument};
  // The end of the number is still returned, so a caller can step past something like "1e50" read
  // as a float; `value` keeps its old content.
  if (errno == ERANGE) return {end, std::errc::result_out_of_range};
  value = parsed;
  return {end, std::errc()};
}

}  // namespace

std::from_chars_result FromChars(const char* first, const char* last, float& value) {
  return Parse(first, last, value);
}

std::from_chars_result FromChars(const char* first, const char* last, double& value) {
  return Parse(first, last, value);
}

std::string ShortestText(float value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0.0f ? "-inf" : "inf";
  // The fewest significant digits that read back as the same float...
  char scientific[32];
  int digits = 1;
  // Nine significant digits are enough for any float, so the loop tests one to eight and falls
  // through to nine untested.
  for (; digits < 9; ++digits) {
    std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
    if (std::strtof(scientific, nullptr) == value) break;
  }
  // Needed when the loop ran out: the buffer then still holds the eight-digit text while digits is
  // 9.
  std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, static_cast<double>(value));
  // ...written plainly or with an exponent, whichever is shorter (plainly on a tie).
  const int exponent = std::atoi(std::strchr(scientific, 'e') + 1);
  char plain[64];
  // The decimals are the digits left after the point. 2.5 has two digits and exponent 0, giving
  // one decimal. 1e10 has one digit and exponent 10, so the count is held at 0 and the eleven
  // characters of "10000000000" lose to "1e+10".
  std::snprintf(plain, sizeof plain, "%.*f", std::max(0, digits - 1 - exponent), static_cast<double>(value));
  return std::strlen(plain) <= std::strlen(scientific) ? plain : scientific;
}

}  // namespace NumberTextPortable

#if defined(__cpp_lib_to_chars)

std::from_chars_result FromChars(const char* first, const char* last, float& value) {
  return std::from_chars(first, last, value);
}

std::from_chars_result FromChars(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}

std::string ShortestText(float value) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  // to_chars writes no terminating null, so the returned pointer sets the length.
  return std::string(buf, res.ptr);
}

#else

std::from_chars_result FromChars(const char* first, const char* last, float& value) {
  return NumberTextPortable::FromChars(first, last, value);
}

std::from_chars_result FromChars(const char* first, const char* last, double& value) {
  return NumberTextPortable::FromChars(first, last, value);
}

std::string ShortestText(float value) { return NumberTextPortable::ShortestText(value); }

#endif

}  // namespace Engine
