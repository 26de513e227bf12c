#include "engine/content/JsonText.hpp"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <set>
#include <vector>

namespace Engine {

namespace fs = std::filesystem;
using json = nlohmann::json;

namespace {

constexpr std::size_t kMaxReasonChars = 160;
constexpr int kPreviewDepth = 2;

// Cuts `s` to at most `max` bytes without splitting a UTF-8 sequence.
std::string CutUtf8(std::string_view s, std::size_t max) {
  if (s.size() <= max) return std::string(s);
  // Bytes of the form 10xxxxxx continue a character, so the cut moves back to the byte that starts
  // one. Cutting "aé" (3 bytes) at 2 would split the é; end drops to 1 and the result is "a...".
  // The dots come on top of max.
  std::size_t end = max;
  while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
  return std::string(s.substr(0, end)) + "...";
}

std::string Position(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  int line = 1;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < offset; ++i)
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

// What nlohmann says after its own "[json.exception...] parse error at line L, column C: ".
std::string ReasonOf(const std::string& what) {
  // Drops the position nlohmann printed, since ParseJsonText puts its own in front. Text without
  // these markers is kept from the start.
  std::size_t start = what.find("] ");
  start = start == std::string::npos ? 0 : start + 2;
  if (what.compare(start, 11, "parse error") == 0) {
    std::size_t colon = what.find(": ", start);
    if (colon != std::string::npos) start = colon + 2;
  }
  return CutUtf8(std::string_view(what).substr(start), kMaxReasonChars);
}

struct Fault {
  std::size_t offset;
  std::string why;
};

bool IsNumberChar(char c) {
  return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

// One pass over the text before the real parse, for what the parser itself handles badly: deep
// nesting (every later recursive use of the value would overflow the stack) and numbers beyond
// a double (the parser reports those without a position). Strings and comments are skipped;
// anything else that is wrong is left to the parser.
std::optional<Fault> Prescan(std::string_view t, const JsonReadOptions& o) {
  int depth = 0;
  std::size_t i = 0;
  const std::size_t n = t.size();
  while (i < n) {
    const char c = t[i];
    if (c == '"') {
      // A backslash skips the character after it, so an escaped quote does not end the string.
      for (++i; i < n && t[i] != '"'; ++i)
        if (t[i] == '\\') ++i;
      ++i;
      continue;
    }
    if (o.allowComments && c == '/' && i + 1 < n && (t[i + 1] == '/' || t[i + 1] == '*')) {
      std::size_t end = t[i + 1] == '/' ? t.find('\n', i + 2) : t.find("*/", i + 2);
      if (end == std::string_view::npos) return std::nullopt;
      i = end + (t[i + 1] == '/' ? 1 : 2);
      continue;
    }
    if (c == '[' || c == '{') {
      // With maxDepth 256 the 256th open bracket passes and the 257th is the fault.
      if (++depth > o.maxDepth)
        return Fault{i, "lists and objects nested deeper than " + std::to_string(o.maxDepth) + " levels"};
    } else if (c == ']' || c == '}') {
      if (depth > 0) --depth;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      const std::size_t start = i;
      while (i < n && IsNumberChar(t[i])) ++i;
      // A copy, because strtod needs a terminated string. 1e999 is read whole and gives infinity,
      // so it is a fault; 1-2 is read only in part and is left to the parser.
      const std::string token(t.substr(start, i - start));
      char* end = nullptr;
      const double v = std::strtod(token.c_str(), &end);
      if (end == token.c_str() + token.size() && !std::isfinite(v))
        return Fault{start, "number out of range: " + CutUtf8(token, 24)};
      continue;
    }
    ++i;
  }
  return std::nullopt;
}

// Tracks where the parser is (the key or index of every open object and list) and notes the
// first key written twice in one object: nlohmann keeps the last silently, so an author's
// "lives": 5 followed by "lives": 1000 would play with 1000 lives.
class DuplicateKeys {
 public:
  void Open(bool isObject) { frames_.push_back(Frame{isObject, {}, {}, 0}); }
  void Key(const std::string& key) {
    Frame& f = frames_.back();
    f.key = key;
    if (!f.keys.insert(key).second && !found_) found_ = Pointer();
  }
  void Close() {
    frames_.pop_back();
    Value();
  }
  void Value() {
    if (!frames_.empty() && !frames_.back().isObject) ++frames_.back().index;
  }
  const std::optional<std::string>& found() const { return found_; }

 private:
  struct Frame {
    bool isObject;
    std::set<std::string> keys;
    std::string key;
    std::size_t index;
  };
  std::string Pointer() const {
    std::string out;
    for (const Frame& f : frames_) {
      out += '/';
      if (!f.isObject) {
        out += std::to_string(f.index);
        continue;
      }
      for (char c : f.key) out += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
    }
    return out;
  }
  std::vector<Frame> frames_;
  std::optional<std::string> found_;
};

// The library's own tree builder with DuplicateKeys watching its events (its callback form would
// do, but it rescans a list each time one of its objects ends: quadratic in long lists).
class StrictTreeBuilder : public nlohmann::detail::json_sax_dom_parser<json> {
  using Base = nlohmann::detail::json_sax_dom_parser<json>;

 public:
  explicit StrictTreeBuilder(json& out) : Base(out, true) {}
  const std::optional<std::string>& duplicate() const { return keys_.found(); }

  bool start_object(std::size_t n) { return keys_.Open(true), Base::start_object(n); }
  bool key(std::string& k) { return keys_.Key(k), Base::key(k); }
  bool end_object() { return keys_.Close(), Base::end_object(); }
  bool start_array(std::size_t n) { return keys_.Open(false), Base::start_array(n); }
  bool end_array() { return keys_.Close(), Base::end_array(); }
  bool null() { return keys_.Value(), Base::null(); }
  bool boolean(bool v) { return keys_.Value(), Base::boolean(v); }
  bool number_integer(json::number_integer_t v) { return keys_.Value(), Base::number_integer(v); }
  bool number_unsigned(json::number_unsigned_t v) { return keys_.Value(), Base::number_unsigned(v); }
  bool number_float(json::number_float_t v, const std::string& s) {
    return keys_.Value(), Base::number_float(v, s);
  }
  bool string(std::string& v) { return keys_.Value(), Base::string(v); }
  bool binary(json::binary_t& v) { return keys_.Value(), Base::binary(v); }

 private:
  DuplicateKeys keys_;
};

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

void Preview(const json& j, std::string& out, std::size_t budget, int depth) {
  if (out.size() >= budget) return;
  switch (j.type()) {
    case json::value_t::string: {
      const std::string& s = j.get_ref<const std::string&>();
      // The room is counted before quoting and escaping, so the output can pass the budget.
      // Replace mode keeps dump from throwing on invalid UTF-8.
      const std::size_t room = budget - out.size();
      std::string shown = json(CutUtf8(s, room)).dump(-1, ' ', false, json::error_handler_t::replace);
      out += shown;
      return;
    }
    case json::value_t::array:
    case json::value_t::object: {
      const bool isArray = j.is_array();
      out += isArray ? '[' : '{';
      // [[[1]]] prints as [[[...]]]: the third list is at depth 2 and is not opened. An empty one
      // still shows as [] there.
      if (!j.empty() && depth >= kPreviewDepth) {
        out += "...";
      } else {
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
          if (out.size() >= budget) {
            out += ",...";
            break;
          }
          if (!first) out += ',';
          first = false;
          if (!isArray) {
            out += json(CutUtf8(it.key(), 24)).dump(-1, ' ', false, json::error_handler_t::replace);
            out += ':';
          }
          Preview(*it, out, budget, depth + 1);
        }
      }
      out += isArray ? ']' : '}';
      return;
    }
    case json::value_t::binary:
      out += "<binary>";
      return;
    default:
      out += j.dump();  // a scalar: short by nature
      return;
  }
}

}  // namespace

bool ParseJsonText(std::string_view text, json& out, std::string* error, const JsonReadOptions& options) {
  if (auto fault = Prescan(text, options)) {
    SetError(error, "invalid JSON at " + Position(text, fault->offset) + ": " + fault->why);
    return false;
  }
  std::optional<std::string> duplicate;
  try {
    if (options.refuseDuplicateKeys) {
      json tree;
      StrictTreeBuilder builder(tree);
      json::sax_parse(text.begin(), text.end(), &builder, nlohmann::detail::input_format_t::json, true,
                      options.allowComments);
      duplicate = builder.duplicate();
      out = std::move(tree);
    } else {
      out = json::parse(text.begin(), text.end(), nullptr, true, options.allowComments);
    }
  } catch (const json::parse_error& e) {
    // e.byte counts the characters read, the faulty one included.
    const std::size_t offset = e.byte > 0 ? e.byte - 1 : 0;
    SetError(error, "invalid JSON at " + Position(text, offset) + ": " + ReasonOf(e.what()));
    return false;
  } catch (const json::exception& e) {
    SetError(error, "invalid JSON: " + ReasonOf(e.what()));
    return false;
  }
  if (const auto& pointer = duplicate) {
    out = json();
    SetError(error, "invalid JSON: the key at " + CutUtf8(*pointer, kMaxReasonChars) +
                        " is written twice in its object");
    return false;
  }
  return true;
}

bool ReadSmallFile(const fs::path& file, std::string& text, std::string* error, std::size_t maxBytes) {
  std::error_code ec;
  const fs::file_status status = fs::status(file, ec);
  if (ec || !fs::exists(status)) {
    SetError(error, "cannot open the file");
    return false;
  }
  // A FIFO or device would block the open or never end.
  if (!fs::is_regular_file(status)) {
    SetError(error, "is not a regular file");
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    SetError(error, "cannot open the file");
    return false;
  }
  text.clear();
  char buffer[16384];
  // The size is checked after each block instead of being asked beforehand, so a file that grows
  // while it is read is still stopped, at most one buffer past the limit.
  while (in) {
    in.read(buffer, sizeof buffer);
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (text.size() > maxBytes) {
      SetError(error, "is larger than " + std::to_string(maxBytes) + " bytes");
      text.clear();
      return false;
    }
  }
  // The normal end of the file sets eof and fail, so only bad marks a read error.
  if (in.bad()) {
    SetError(error, "cannot be read");
    return false;
  }
  return true;
}

bool ReadJsonFile(const fs::path& file, json& out, std::string* error, const JsonReadOptions& options) {
  std::string text;
  return ReadSmallFile(file, text, error, options.maxBytes) && ParseJsonText(text, out, error, options);
}

std::string JsonPreview(const json& value, std::size_t maxChars) {
  std::string out;
  Preview(value, out, maxChars, 0);
  return out;
}

}  // namespace Engine
