#include "utility/Base64.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "engine/platform/Log.hpp"
#include "utility/CommonUtil.hpp"
#include "utility/Unicode.hpp"

namespace Swatfall::Utility {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr char16_t kPad = u'=';
constexpr std::size_t kQuotedUnits = 48;

std::u16string EncodeBase64(std::string_view bytes) {
  std::u16string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      group = (group << 8) | (k < n ? static_cast<std::uint8_t>(bytes[i + k]) : 0u);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      out.push_back(k <= n ? char16_t(kAlphabet[(group >> (18 - 6 * k)) & 0x3F]) : kPad);
    }
  }
  return out;
}

int SextetOf(char16_t unit) {
  if (unit >= u'A' && unit <= u'Z') return unit - u'A';
  if (unit >= u'a' && unit <= u'z') return unit - u'a' + 26;
  if (unit >= u'0' && unit <= u'9') return unit - u'0' + 52;
  if (unit == u'+') return 62;
  if (unit == u'/') return 63;
  return -1;
}

// One code unit for a log line: printable ASCII as itself, anything else as U+XXXX.
std::string DescribeUnit(char16_t unit) {
  if (unit >= 0x20 && unit < 0x7F) return std::string("'") + char(unit) + "'";
  std::array<char, 16> buffer{};
  std::snprintf(buffer.data(), buffer.size(), "U+%04X", unsigned(unit));
  return buffer.data();
}

// A text for a log line: quoted, control characters shown as '?', cut after kQuotedUnits units.
std::string Quote(std::u16string_view text) {
  std::u16string shown(text.substr(0, kQuotedUnits));
  for (char16_t& unit : shown) {
    if (unit < 0x20 || unit == 0x7F) unit = u'?';
  }
  return "\"" + Unicode::Utf16ToUtf8(shown) + (text.size() > kQuotedUnits ? "...\"" : "\"");
}

// Strict RFC 4648 decoding: whole groups of four, alphabet characters only, "=" only as the last
// one or two characters (a "=" anywhere else fails the alphabet check), and no set bits beyond the last byte
// (so only what EncodeBase64 writes is accepted). Returns what is wrong, or nothing when `bytes` holds the
// result.
std::optional<std::string> DecodeBase64(std::u16string_view text, std::string& bytes) {
  if (text.size() % 4 != 0) {
    return "has " + std::to_string(text.size()) + " characters, not a multiple of 4";
  }
  std::size_t padding = 0;
  while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == kPad) ++padding;
  const std::size_t dataEnd = text.size() - padding;
  for (std::size_t i = 0; i < dataEnd; ++i) {
    if (SextetOf(text[i]) < 0) {
      return "has " + DescribeUnit(text[i]) + " at position " + std::to_string(i) +
             ", outside the Base64 alphabet";
    }
  }
  bytes.clear();
  bytes.reserve(text.size() / 4 * 3);
  std::uint32_t accumulator = 0;
  int bits = 0;
  for (std::size_t i = 0; i < dataEnd; ++i) {
    accumulator = (accumulator << 6) | std::uint32_t(SextetOf(text[i]));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<char>((accumulator >> bits) & 0xFF));
    }
  }
  if ((accumulator & ((1u << bits) - 1)) != 0) {
    return "has bits set beyond its last byte at position " + std::to_string(dataEnd - 1);
  }
  return std::nullopt;
}

// The log must not throw out of a catch block: these calls promise to pass no error on.
void LogFailure(std::string_view message) noexcept {
  try {
    Engine::Log::Info(message);
  } catch (...) {
  }
}

// Runs one scrambling step; any error it raises becomes one info line and empty text.
template <typename Step>
std::string Guarded(Step&& step) noexcept {
  try {
    return step();
  } catch (const std::exception& e) {
    LogFailure(e.what());
  } catch (...) {
    LogFailure("Base64: unexpected error");
  }
  return {};
}

}  // namespace

std::u16string Base64::SwapText(std::u16string_view text) {
  if (text.empty()) return {};
  const std::size_t h = text.size() / 2;
  const std::size_t c = text.size() - h;  // n * 0.5 rounded up
  std::u16string result(text.substr(h, h));
  result.append(text.substr(0, c));
  return result;
}

std::u16string Base64::ReverseText(std::u16string_view text) {
  if (text.empty()) return {};
  return CommonUtil::ReverseString(text);
}

std::string Base64::EncryptOrThrow(const std::string& plainText) {
  // Round trip through UTF-16 so invalid input is scrambled as the U+FFFD it reads as.
  const std::string bytes = Unicode::Utf16ToUtf8(Unicode::Utf8ToUtf16(plainText));
  const std::u16string swapped = SwapText(EncodeBase64(bytes));
  if (swapped.empty()) return {};
  return Unicode::Utf16ToUtf8(CommonUtil::ReverseString(swapped));
}

std::string Base64::DecryptOrThrow(const std::string& encryptedText) {
  const std::u16string units = Unicode::Utf8ToUtf16(encryptedText);
  const std::u16string base64 = ReverseText(SwapText(units));
  if (base64.empty()) throw std::invalid_argument("Base64.Decrypt: the scrambled text is empty");
  std::string bytes;
  if (const auto problem = DecodeBase64(base64, bytes)) {
    throw std::invalid_argument("Base64.Decrypt: " + Quote(units) +
                                " is not a scrambled text: it unscrambles to " + Quote(base64) + ", which " +
                                *problem);
  }
  return Unicode::Utf16ToUtf8(Unicode::Utf8ToUtf16(bytes));
}

std::string Base64::Encrypt(const std::string& plainText) {
  return Guarded([&] { return EncryptOrThrow(plainText); });
}

std::string Base64::Encrypt(const char* plainText) {
  return Guarded([&] {
    if (plainText == nullptr) throw std::invalid_argument("Base64.Encrypt: the text to scramble is missing");
    return EncryptOrThrow(plainText);
  });
}

std::string Base64::Decrypt(const std::string& encryptedText) {
  return Guarded([&] { return DecryptOrThrow(encryptedText); });
}

std::string Base64::Decrypt(const char* encryptedText) {
  return Guarded([&] {
    if (encryptedText == nullptr)
      throw std::invalid_argument("Base64.Decrypt: the scrambled text is missing");
    return DecryptOrThrow(encryptedText);
  });
}

}  // namespace Swatfall::Utility
