#pragma once
// The one way the game reads JSON: content files, the preference store, automation scripts,
// settings and sprite side files all come through here. Whatever the text holds, reading it
// never throws, never recurses without bound and never runs out of memory: nesting is limited,
// numbers must fit a double, the file size is capped, and every fault becomes one line that says
// where (line and column) and why. Messages quote values only through JsonPreview, which prints
// a bounded excerpt however large or deep the value is.
#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace Engine {

/// Deepest nesting of lists and objects accepted. Scenes nest objects at most 64 deep, two JSON
/// levels each, so real content stays far below.
inline constexpr int kMaxJsonDepth = 256;
/// Largest JSON file read; no authored file, script or store comes near it.
inline constexpr std::size_t kMaxJsonFileBytes = 16u << 20;

struct JsonReadOptions {
  bool allowComments = true;
  /// A key written twice in one object is a fault (nlohmann alone would keep the last).
  bool refuseDuplicateKeys = true;
  int maxDepth = kMaxJsonDepth;
  std::size_t maxBytes = kMaxJsonFileBytes;
};

/// Parses `text` into `out`. On failure returns false and sets `error` to one line such as
/// "invalid JSON at line 3, column 7: syntax error while parsing value - ..." or "invalid JSON:
/// the key at /levels/0/lives is written twice in its object" (no file name: the caller adds it).
bool ParseJsonText(std::string_view text, nlohmann::json& out, std::string* error,
                   const JsonReadOptions& options = {});

/// Reads and parses a file. Refuses what is not a regular file (a folder, a FIFO, a device) and
/// files over `options.maxBytes` without reading them whole.
bool ReadJsonFile(const std::filesystem::path& file, nlohmann::json& out, std::string* error,
                  const JsonReadOptions& options = {});

/// Reads a whole regular file of at most `maxBytes` into `text`; false with `error` otherwise.
bool ReadSmallFile(const std::filesystem::path& file, std::string& text, std::string* error,
                   std::size_t maxBytes);

/// A short rendering of `value` for messages: scalars as JSON, long strings cut, lists and
/// objects shown to a small depth with "..." for the rest. Never longer than about `maxChars`.
std::string JsonPreview(const nlohmann::json& value, std::size_t maxChars = 60);

}  // namespace Engine
