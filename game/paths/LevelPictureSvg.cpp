// The level picture as SVG: the world drawn at a fixed scale with y up, the floor where the
// player sees it, whatever lies off screen (starts, ends) in a margin around it, and a legend.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "game/paths/LevelPicture.hpp"

namespace Swatfall::Game {

namespace {

constexpr float kScale = 40.0f;  // pixels per world unit
constexpr float kMargin = 3.5f;  // world units shown around the screen at most
constexpr float kPad = 24.0f;    // pixels around the drawing
constexpr float kLegendWidth = 560.0f;
constexpr float kArrowEvery = 2.4f;  // world units of curve between two direction marks
constexpr float kRowHeight = 26.0f;
const char* const kInk = "#2b1a2f";
const char* const kWanted = "#f4b000";
const char* const kOther = "#9a8f9e";
// Given out by curve index, so a curve's line, marks and legend entry share one colour.
const char* const kColours[] = {"#e6194b", "#3cb4f0", "#3cb44b", "#f58231", "#911eb4",
                                "#46f0f0", "#f032e6", "#bcf60c", "#fabebe", "#008080"};

// The part of the world that is drawn, in world units, and its mapping to pixels. Y subtracts from
// maxY because SVG's y grows downwards. With minX = -6.125 and maxY = 10.5, the world point (0,
// 10) lands at x = 24 + 6.125 * 40 = 269 and y = 24 + 0.5 * 40 = 44.
struct Frame {
  float minX, maxX, minY, maxY;
  float X(float x) const { return kPad + (x - minX) * kScale; }
  float Y(float y) const { return kPad + (maxY - y) * kScale; }
  float width() const { return (maxX - minX) * kScale; }
  float height() const { return (maxY - minY) * kScale; }
};

// One decimal is a tenth of a pixel for coordinates. A value too long for the buffer is cut short
// by snprintf, not written past its end.
std::string Num(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.1f", static_cast<double>(v));
  return b;
}

// Goes through the text once, character by character, so the ampersand of an entity it has just
// added is not escaped again.
std::string Escaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else if (c == '"')
      out += "&quot;";
    else
      out += c;
  }
  return out;
}

// Wraps round: with ten colours, curve index 10 gets the first one again.
const char* Colour(size_t i) { return kColours[i % (sizeof kColours / sizeof *kColours)]; }

// Starts from the visible screen and grows to take in the curve points, so the frame is never
// smaller than the screen, even for a level without curves.
Frame FrameOf(const LevelPicture& p) {
  const float hx = p.view.x / 2, hy = p.view.y / 2;
  Frame f{-hx, hx, -hy, hy};
  for (const auto& c : p.curves)
    for (const auto& q : c.points) {
      f.minX = std::min(f.minX, q.x);
      f.maxX = std::max(f.maxX, q.x);
      f.minY = std::min(f.minY, q.y);
      f.maxY = std::max(f.maxY, q.y);
    }
  // Half a unit of air past the furthest point, but at most kMargin beyond the screen. With a view
  // 11.25 wide (hx = 5.625), a curve reaching x = 8 gives maxX = 8.5, while one reaching x = 12 is
  // held at 9.125.
  f.minX = std::max(f.minX - 0.5f, -hx - kMargin);
  f.maxX = std::min(f.maxX + 0.5f, hx + kMargin);
  f.minY = std::max(f.minY - 0.5f, -hy - kMargin);
  f.maxY = std::min(f.maxY + 0.5f, hy + kMargin);
  return f;
}

// Brings a start or end that lies outside the frame to its nearest edge, so its mark can still be
// seen. The inset of 0.4 units is 16 pixels, just over the start circle's radius of 15. FrameOf
// adds at least half a unit on each side of the screen, which keeps the lower bound below the
// upper one, as std::clamp requires.
Engine::Vector2 Clamped(const Frame& f, Engine::Vector2 q) {
  return {std::clamp(q.x, f.minX + 0.4f, f.maxX - 0.4f), std::clamp(q.y, f.minY + 0.4f, f.maxY - 0.4f)};
}

// The floor file drawn into the screen's rectangle, as a nested SVG of its own.
void Floor(std::ostream& o, const LevelPicture& p, const Frame& f) {
  // The top left corner is at plus half the view's height, since y points up in the world and down
  // in the picture.
  const float x = f.X(-p.view.x / 2), y = f.Y(p.view.y / 2), w = p.view.x * kScale, h = p.view.y * kScale;
  std::ifstream in(p.floor);
  std::stringstream text;
  text << in.rdbuf();
  const std::string svg = text.str();
  const size_t open = svg.find("<svg");
  const size_t close = open == std::string::npos ? open : svg.find('>', open);
  const size_t box = open == std::string::npos ? open : svg.find("viewBox=\"", open);
  // The viewBox has to sit inside the opening tag itself; one found after its closing bracket
  // belongs to an inner element. A file that can't be opened reads as empty text and ends here
  // too, so the picture gets a plain rectangle for a floor.
  if (close == std::string::npos || box == std::string::npos || box > close) {
    o << "<rect x=\"" << Num(x) << "\" y=\"" << Num(y) << "\" width=\"" << Num(w) << "\" height=\"" << Num(h)
      << "\" fill=\"#d8cbb0\"/>\n";
    return;
  }
  // The 9 skips the attribute's name, equals sign and opening quote, so the search finds the
  // closing quote.
  const size_t boxEnd = svg.find('"', box + 9);
  // Of the file's opening tag only the viewBox is kept; position and size come from the frame.
  // "slice" fills the whole rectangle and crops the excess when the proportions differ.
  o << "<svg x=\"" << Num(x) << "\" y=\"" << Num(y) << "\" width=\"" << Num(w) << "\" height=\"" << Num(h)
    << "\" preserveAspectRatio=\"xMidYMid slice\" " << svg.substr(box, boxEnd + 1 - box) << ">"
    << svg.substr(close + 1, svg.rfind("</svg>") - close - 1) << "</svg>\n";
}

std::string PolylinePoints(const Frame& f, const std::vector<Engine::Vector2>& pts) {
  std::string s;
  for (const auto& q : pts) s += Num(f.X(q.x)) + "," + Num(f.Y(q.y)) + " ";
  return s;
}

// Triangles along the curve pointing the way the creatures walk.
void Arrows(std::ostream& o, const Frame& f, const LevelPicture::Curve& c, const char* colour) {
  // Distances are measured along the curve from its start: `next` is where the next mark is due,
  // `walked` the length of the segments already passed. The first mark comes at 1.2 units, the
  // following ones 2.4 apart.
  float next = kArrowEvery / 2, walked = 0.0f;
  for (size_t i = 1; i < c.points.size(); ++i) {
    const Engine::Vector2 a = c.points[i - 1], b = c.points[i];
    const float len = std::hypot(b.x - a.x, b.y - a.y);
    // A long segment can carry several marks and a short one none. The length test passes over
    // repeated points, which would otherwise divide by zero. With segments of 1 unit, the second
    // one has walked = 1 and next = 1.2, so its mark sits at t = 0.2.
    while (len > 0.0f && walked + len >= next) {
      const float t = (next - walked) / len;
      const Engine::Vector2 q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
      next += kArrowEvery;
      // `next` has already moved on, so skipping a mark outside the frame neither repeats it nor
      // shifts the later ones.
      if (q.x < f.minX || q.x > f.maxX || q.y < f.minY || q.y > f.maxY) continue;
      // The y difference is negated for SVG's downward y: a creature walking straight up gives -90
      // degrees, which turns the right-pointing triangle upwards.
      const double angle = std::atan2(-(b.y - a.y), b.x - a.x) * 180.0 / 3.14159265358979;
      o << "<path d=\"M 9 0 L -7 -7 L -3 0 L -7 7 Z\" fill=\"" << colour << "\" stroke=\"" << kInk
        << "\" stroke-width=\"1.5\" transform=\"translate(" << Num(f.X(q.x)) << " " << Num(f.Y(q.y))
        << ") rotate(" << Num(static_cast<float>(angle)) << ")\"/>\n";
    }
    walked += len;
  }
}

void Curves(std::ostream& o, const LevelPicture& p, const Frame& f) {
  for (size_t i = 0; i < p.curves.size(); ++i) {
    const auto& c = p.curves[i];
    if (c.points.empty()) continue;
    const std::string pts = PolylinePoints(f, c.points);
    // A wide dark line under a narrower coloured one gives each curve an outline that stands out
    // from the floor.
    o << "<polyline points=\"" << pts << "\" fill=\"none\" stroke=\"" << kInk
      << "\" stroke-opacity=\"0.55\" stroke-width=\"9\" stroke-linejoin=\"round\" "
         "stroke-linecap=\"round\"/>\n";
    o << "<polyline points=\"" << pts << "\" fill=\"none\" stroke=\"" << Colour(i)
      << "\" stroke-width=\"5\" stroke-linejoin=\"round\" stroke-linecap=\"round\"/>\n";
    Arrows(o, f, c, Colour(i));
  }
  // Start and end marks over every curve, so none hides another's.
  for (size_t i = 0; i < p.curves.size(); ++i) {
    const auto& c = p.curves[i];
    if (c.points.empty()) continue;
    // Only the marks are clamped; the polyline above keeps its true points.
    const Engine::Vector2 s = Clamped(f, c.points.front()), e = Clamped(f, c.points.back());
    o << "<rect x=\"" << Num(f.X(e.x) - 7) << "\" y=\"" << Num(f.Y(e.y) - 7)
      << "\" width=\"14\" height=\"14\" fill=\"" << Colour(i) << "\" stroke=\"" << kInk
      << "\" stroke-width=\"2\"/>\n";
    // Drawn after the end square, so on a closed curve the numbered start stays on top.
    o << "<circle cx=\"" << Num(f.X(s.x)) << "\" cy=\"" << Num(f.Y(s.y)) << "\" r=\"15\" fill=\"" << Colour(i)
      << "\" stroke=\"" << kInk << "\" stroke-width=\"3\"/>\n";
    // SVG places text by its baseline, hence the 6 pixels down to centre the digit. The number is
    // the index plus one, the same as in the legend.
    o << "<text x=\"" << Num(f.X(s.x)) << "\" y=\"" << Num(f.Y(s.y) + 6)
      << "\" text-anchor=\"middle\" font-size=\"17\""
      << " font-weight=\"bold\" fill=\"" << kInk << "\">" << i + 1 << "</text>\n";
  }
}

// Escapes the string itself, so callers pass raw names; one escaped beforehand would show its
// entities.
void Text(std::ostream& o, float x, float y, const std::string& s, int size = 18,
          const char* fill = "#ffffff", bool bold = false) {
  o << "<text x=\"" << Num(x) << "\" y=\"" << Num(y) << "\" font-size=\"" << size << "\" fill=\"" << fill
    << "\"" << (bold ? " font-weight=\"bold\"" : "") << ">" << Escaped(s) << "</text>\n";
}

// Rounds to the nearest whole number, so 1 of 8 (12.5) shows as 13 %. Each share is rounded on its
// own and a column need not add up to 100: three equal shares show 33 % each. An empty wave gives
// 0 %.
std::string Percent(int part, int whole) {
  return std::to_string(whole > 0 ? static_cast<int>(std::lround(100.0 * part / whole)) : 0) + " %";
}

// Draws one curve's entry with y as the baseline of its first row, and returns the y from which
// the next entry is placed. The height depends on the number of shares, so the caller has to carry
// the returned value on.
float CurveLegend(std::ostream& o, const LevelPicture::Curve& c, size_t i, float x, float y) {
  o << "<circle cx=\"" << Num(x + 14) << "\" cy=\"" << Num(y - 6) << "\" r=\"12\" fill=\"" << Colour(i)
    << "\" stroke=\"" << kInk << "\" stroke-width=\"2\"/>\n";
  Text(o, x + 9, y, std::to_string(i + 1), 15, kInk, true);
  Text(o, x + 36, y, c.name, 19, "#ffffff", true);
  if (c.shuffled) Text(o, x + 300, y, "each wave in a seeded order", 14, "#d9d0dc");
  y += kRowHeight;
  Text(o, x + 36, y,
       Num(c.speed) + " units/s, " + (c.loops ? "waves repeat" : "one wave") + ", first after " +
           Num(c.firstDelay) + " s, " + std::to_string(c.wave) + (c.wave == 1 ? " creature" : " creatures") +
           " a wave",
       15, "#d9d0dc");
  y += 12;
  // The wave's make-up as a bar: wanted creatures gold, the others grey.
  float at = x + 36;
  const float width = kLegendWidth - 90;
  for (const auto& s : c.shares) {
    // A share's part of the 470 pixel bar: 3 of 10 creatures get 141. The rectangle is drawn 2
    // pixels narrower to leave a gap, but at least 1 wide so that a tiny share still shows. `at`
    // moves on by the full width, so the gaps don't add up.
    const float w = c.wave > 0 ? width * static_cast<float>(s.count) / static_cast<float>(c.wave) : 0.0f;
    o << "<rect x=\"" << Num(at) << "\" y=\"" << Num(y) << "\" width=\"" << Num(std::max(w - 2, 1.0f))
      << "\" height=\"10\" fill=\"" << (s.wanted ? kWanted : kOther) << "\"/>\n";
    at += w;
  }
  y += 10 + kRowHeight - 4;
  for (const auto& s : c.shares) {
    Text(o, x + 36, y,
         (s.wanted ? "\u2605 " : "   ") + s.creature + "  " + std::to_string(s.count) + " of " +
             std::to_string(c.wave) + " (" + Percent(s.count, c.wave) + ")" + (s.wanted ? "  wanted" : ""),
         16, s.wanted ? kWanted : "#e8e2ea", s.wanted);
    y += kRowHeight - 4;
  }
  return y + 10;
}

// Writes the legend from the top down and returns the y below its last row, from which
// LevelPictureSvg works out the document's height.
float Legend(std::ostream& o, const LevelPicture& p, float x, float y) {
  Text(o, x, y, "Level " + std::to_string(p.level), 34, "#ffffff", true);
  y += 36;
  std::string wanted;
  for (const auto& t : p.targets)
    wanted += (wanted.empty() ? "" : ", ") + std::to_string(t.count) + " " + t.creature;
  Text(o, x, y, "Wanted: " + wanted, 18, kWanted, true);
  y += kRowHeight;
  // The limits are one, two and four periods: a period of 30 gives 30, 60 and 120 seconds.
  const float period = p.starsTimePeriod;
  Text(o, x, y,
       std::to_string(p.lives) + " lives; 3 stars within " + Num(period) + " s, 2 within " + Num(2 * period) +
           " s, 1 within " + Num(4 * period) + " s",
       16, "#e8e2ea");
  y += kRowHeight;
  if (p.randomMode) {
    Text(o, x, y, "Random mode: the paths swap their creature lists between waves", 16, "#e8e2ea");
    y += kRowHeight;
  }
  y += 14;
  for (size_t i = 0; i < p.curves.size(); ++i) y = CurveLegend(o, p.curves[i], i, x, y + kRowHeight);
  y += 10;
  Text(o, x, y, "\u25cf start (numbered)   \u25b6 walking direction   \u25a0 end", 15, "#d9d0dc");
  y += kRowHeight - 4;
  Text(o, x, y, "dashed frame: what the screen shows; the rest is off screen", 15, "#d9d0dc");
  return y + kRowHeight;
}

}  // namespace

std::string LevelPictureSvg(const LevelPicture& p) {
  const Frame f = FrameOf(p);
  std::ostringstream body;
  const float legendX = kPad * 2 + f.width();
  // The legend is written first, into its own buffer, because the opening tag needs the height and
  // only the legend's return value tells how far down it reaches.
  const float legendBottom = Legend(body, p, legendX, kPad + 34);
  const float width = legendX + kLegendWidth;
  // The taller of the drawing and the legend decides, so a level with many curves isn't cut off at
  // the bottom.
  const float height = std::max(f.height() + 2 * kPad, legendBottom + kPad);
  std::ostringstream o;
  o << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Num(width) << "\" height=\"" << Num(height)
    << "\" viewBox=\"0 0 " << Num(width) << " " << Num(height)
    << "\" font-family=\"DejaVu Sans, sans-serif\">\n";
  o << "<rect width=\"100%\" height=\"100%\" fill=\"#3a2a3e\"/>\n";
  o << "<rect x=\"" << Num(kPad) << "\" y=\"" << Num(kPad) << "\" width=\"" << Num(f.width())
    << "\" height=\"" << Num(f.height()) << "\" fill=\"#4a3a4e\"/>\n";
  // SVG paints in document order: the floor goes over the frame's background, then the dashed
  // screen edge, then the curves on top.
  if (!p.floor.empty()) Floor(o, p, f);
  o << "<rect x=\"" << Num(f.X(-p.view.x / 2)) << "\" y=\"" << Num(f.Y(p.view.y / 2)) << "\" width=\""
    << Num(p.view.x * kScale) << "\" height=\"" << Num(p.view.y * kScale)
    << "\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"3\" stroke-dasharray=\"12 8\"/>\n";
  Curves(o, p, f);
  o << body.str() << "</svg>\n";
  return o.str();
}

}  // namespace Swatfall::Game
