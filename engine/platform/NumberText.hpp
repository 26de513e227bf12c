#pragma once
// Locale-free number text for floats and doubles. std::from_chars / std::to_chars do this where
// the C++ library has them for floating point; the web toolchain's library has them for integers
// only, so there the portable forms below stand in, with the same results for the same input.
#include <charconv>
#include <string>
#include <string_view>

namespace Engine {

/// As std::from_chars in the general format: an optional '-', digits with an optional point
/// and exponent, "inf", "infinity" or "nan" in any case; no leading space, no '+', no hex.
/// On failure the value is left as it was.
std::from_chars_result FromChars(const char* first, const char* last, float& value);
std::from_chars_result FromChars(const char* first, const char* last, double& value);

/// The shortest text that reads back as the same float ("2.5", "0.1", "1e+10").
std::string ShortestText(float value);

namespace NumberTextPortable {
// The stand-ins themselves, built everywhere so the desktop tests check them against the
// standard library.
std::from_chars_result FromChars(const char* first, const char* last, float& value);
std::from_chars_result FromChars(const char* first, const char* last, double& value);
std::string ShortestText(float value);
}  // namespace NumberTextPortable

}  // namespace Engine
