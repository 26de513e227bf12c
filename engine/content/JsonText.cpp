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
      if (++depth > o.maxDepth)
        return Fault{i, "lists and objects nested deeper than " + std::to_string(o.maxDepth) + " levels"};
    } else if (c == ']' || c == '}') {
      if (depth > 0) --depth;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      const std::size_t start = i;
      while (i < n && IsNumberChar(t[i])) ++i;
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

// Watches the parser's events for a key written twice in one object: nlohmann keeps the last
// silently, so an author's "lives": 5 followed by "lives": 1000 would play with 1000 lives.
// Tracks where the parser is (key or index per open list and object) to name the pointer.
class DuplicateKeys {
 public:
  bool Event(nlohmann::json::parse_event_t event, const json& parsed) {
    using E = nlohmann::json::parse_event_t;
    switch (event) {
      case E::object_start:
      case E::array_start:
        frames_.push_back(Frame{event == E::object_start, {}, {}, 0});
        break;
      case E::key: {
        Frame& f = frames_.back();
        f.key = parsed.get<std::string>();
        if (!f.keys.insert(f.key).second && !found_) found_ = Pointer();
        break;
      }
      case E::object_end:
      case E::array_end:
        frames_.pop_back();
        NextElement();
        break;
      case E::value:
        NextElement();
        break;
    }
    return true;
  }
  const std::optional<std::string>& found() const { return found_; }

 private:
  struct Frame {
    bool isObject;
    std::set<std::string> keys;
    std::string key;
    std::size_t index;
  };
  void NextElement() {
    if (!frames_.empty() && !frames_.back().isObject) ++frames_.back().index;
  }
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

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

void Preview(const json& j, std::string& out, std::size_t budget, int depth) {
  if (out.size() >= budget) return;
  switch (j.type()) {
    case json::value_t::string: {
      const std::string& s = j.get_ref<const std::string&>();
      const std::size_t room = budget - out.size();
      std::string shown = json(CutUtf8(s, room)).dump(-1, ' ', false, json::error_handler_t::replace);
      out += shown;
      return;
    }
    case json::value_t::array:
    case json::value_t::object: {
      const bool isArray = j.is_array();
      out += isArray ? '[' : '{';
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
  DuplicateKeys duplicates;
  try {
    json::parser_callback_t watch = nullptr;
    if (options.refuseDuplicateKeys)
      watch = [&duplicates](int, json::parse_event_t event, json& parsed) {
        return duplicates.Event(event, parsed);
      };
    out = json::parse(text.begin(), text.end(), watch, true, options.allowComments);
  } catch (const json::parse_error& e) {
    // e.byte counts the characters read, the faulty one included.
    const std::size_t offset = e.byte > 0 ? e.byte - 1 : 0;
    SetError(error, "invalid JSON at " + Position(text, offset) + ": " + ReasonOf(e.what()));
    return false;
  } catch (const json::exception& e) {
    SetError(error, "invalid JSON: " + ReasonOf(e.what()));
    return false;
  }
  if (const auto& pointer = duplicates.found()) {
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
  while (in) {
    in.read(buffer, sizeof buffer);
    text.append(buffer, static_cast<std::size_t>(in.gcount()));
    if (text.size() > maxBytes) {
      SetError(error, "is larger than " + std::to_string(maxBytes) + " bytes");
      text.clear();
      return false;
    }
  }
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
