/*
 * Finds an SVG's size by scanning text, with no XML parser. ReadSvgSize locates the root tag, cuts
 * out its attribute text and looks up viewBox, width and height in it. ParseLength and
 * ParseViewBoxSize both rest on ParseNumber, which eats what it reads from the front of the view
 * it is given. The pieces passed around are views into the caller's document, so nothing is copied
 * and the document must outlive the call.
 */
#include "engine/render/backend/SvgHeader.hpp"

#include <cctype>
#include <charconv>
#include <optional>

#include "engine/platform/NumberText.hpp"

namespace Engine {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Position just past "<svg" of the root start tag, skipping the prolog, comments and doctype.
std::optional<size_t> FindRootTag(std::string_view doc) {
  size_t pos = 0;
  while ((pos = doc.find('<', pos)) != std::string_view::npos) {
    std::string_view rest = doc.substr(pos);
    if (rest.starts_with("<!--")) {
      // Comments are tested before the general "<!" case because they may contain '>'. The search
      // starts after the opening four characters so that their dashes can't count as part of the
      // end mark.
      size_t end = doc.find("-->", pos + 4);
      if (end == std::string_view::npos) return std::nullopt;
      pos = end + 3;
    } else if (rest.starts_with("<?") || rest.starts_with("<!")) {
      size_t end = doc.find('>', pos);
      if (end == std::string_view::npos) return std::nullopt;
      pos = end + 1;
    } else if (rest.starts_with("<svg") && rest.size() > 4 &&
               (IsSpace(rest[4]) || rest[4] == '>' || rest[4] == '/')) {
      // The character after the name had to be a space, '>' or '/', so an element such as <svgfoo>
      // is not taken for the root.
      return pos + 4;
    } else {
      return std::nullopt;  // some other root element
    }
  }
  return std::nullopt;
}

// Walks name="value" pairs from the left and returns the first match without its quotes. Names are
// compared exactly, including case. nullopt means either that the name is absent or that the walk
// met a malformed value before reaching it.
std::optional<std::string_view> Attribute(std::string_view tag, std::string_view name) {
  size_t i = 0;
  while (i < tag.size()) {
    while (i < tag.size() && IsSpace(tag[i])) ++i;
    size_t nameStart = i;
    while (i < tag.size() && tag[i] != '=' && !IsSpace(tag[i])) ++i;
    std::string_view attr = tag.substr(nameStart, i - nameStart);
    while (i < tag.size() && IsSpace(tag[i])) ++i;
    if (i >= tag.size() || tag[i] != '=') {
      ++i;
      continue;
    }
    ++i;
    while (i < tag.size() && IsSpace(tag[i])) ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return std::nullopt;
    char quote = tag[i++];
    // The value ends at the same kind of quote that opened it, so the other kind may appear
    // inside.
    size_t valueEnd = tag.find(quote, i);
    if (valueEnd == std::string_view::npos) return std::nullopt;
    if (attr == name) return tag.substr(i, valueEnd - i);
    i = valueEnd + 1;
  }
  return std::nullopt;
}

// Takes one number off the front of `text` and leaves the rest there, so repeated calls walk a
// list. Leading commas count as spaces: "0,0,24,24" and "0 0 24 24" read alike.
std::optional<float> ParseNumber(std::string_view& text) {
  while (!text.empty() && (IsSpace(text.front()) || text.front() == ',')) text.remove_prefix(1);
  float value = 0.0f;
  auto [end, ec] = Engine::FromChars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc()) return std::nullopt;
  text.remove_prefix(static_cast<size_t>(end - text.data()));
  return value;
}

// A length in pixels at 96 dpi; nullopt for percentages, unknown units or values <= 0.
std::optional<float> ParseLength(std::string_view text) {
  std::optional<float> value = ParseNumber(text);
  if (!value || *value <= 0.0f) return std::nullopt;
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  struct Unit {
    std::string_view name;
    float pixels;
  };
  static constexpr Unit kUnits[] = {{"", 1.0f},    {"px", 1.0f},          {"pt", 96.0f / 72.0f},
                                    {"pc", 16.0f}, {"mm", 96.0f / 25.4f}, {"cm", 96.0f / 2.54f},
                                    {"in", 96.0f}};
  for (const Unit& unit : kUnits) {
    // What is left after the number must be exactly a unit. "10mm" leaves "mm" and gives 10 * 96 /
    // 25.4, about 37.8 pixels; "50%" leaves "%" and matches nothing; a bare number matches the
    // empty name.
    if (text == unit.name) return *value * unit.pixels;
  }
  return std::nullopt;
}

std::optional<Vector2> ParseViewBoxSize(std::string_view text) {
  float values[4];
  for (float& v : values) {
    std::optional<float> n = ParseNumber(text);
    if (!n) return std::nullopt;
    v = *n;
  }
  // The first two numbers are the box's origin and may be zero or negative; only the width and
  // height must be positive.
  if (values[2] <= 0.0f || values[3] <= 0.0f) return std::nullopt;
  return Vector2{values[2], values[3]};
}

}  // namespace

bool ReadSvgSize(std::string_view doc, Vector2* size, std::string* reason) {
  std::optional<size_t> tagStart = FindRootTag(doc);
  if (!tagStart) {
    *reason = "not an SVG document (no <svg> root element)";
    return false;
  }
  size_t tagEnd = doc.find('>', *tagStart);
  if (tagEnd == std::string_view::npos) {
    *reason = "truncated SVG (the <svg> tag is not closed)";
    return false;
  }
  // In "<svg .../>" the slash sits just before '>'. Such a root has no closing tag to look for,
  // and the slash is cut from the attribute text below.
  bool selfClosing = doc[tagEnd - 1] == '/';
  if (!selfClosing && doc.find("</svg>", tagEnd) == std::string_view::npos) {
    *reason = "truncated SVG (no closing </svg>)";
    return false;
  }
  std::string_view tag = doc.substr(*tagStart, tagEnd - *tagStart - (selfClosing ? 1 : 0));
  std::optional<Vector2> viewBox;
  if (auto vb = Attribute(tag, "viewBox")) viewBox = ParseViewBoxSize(*vb);
  std::optional<float> width, height;
  if (auto w = Attribute(tag, "width")) width = ParseLength(*w);
  if (auto h = Attribute(tag, "height")) height = ParseLength(*h);
  // Each axis falls back on its own: width="200" with viewBox "0 0 24 24" gives 200 x 24. A width
  // of "100%" parses to nothing and also takes the viewBox's.
  if (!width && viewBox) width = viewBox->x;
  if (!height && viewBox) height = viewBox->y;
  if (!width || !height) {
    *reason = "SVG has no size (give the <svg> element a viewBox, or width and height)";
    return false;
  }
  *size = {*width, *height};
  return true;
}

}  // namespace Engine
