// The chart of a balance report: win rate and mean stars per level, one line per player, drawn
// as plain SVG so that any browser or editor shows it.
#include <cstdio>
#include <functional>
#include <sstream>

#include "game/balance/BalanceReport.hpp"

namespace Swatfall::Game {

namespace {

// SVG units. Draw adds 48 below the second panel for the level numbers and axis title: 92 + 2 *
// 260 + 72 + 48 = 732 high.
constexpr double kWidth = 960, kPanelHeight = 260, kLeft = 64, kRight = 24, kTop = 92, kGap = 72;
// Indexed by player modulo the array's length, in the legend and the lines alike, so both agree; a
// seventh player would reuse the first colour.
const char* const kColours[] = {"#1b7837", "#2166ac", "#e08214", "#b2182b", "#542788", "#4d4d4d"};

// One plot of the chart. Ticks and the results of `value` share one unit, running from 0 at the
// bottom edge to maxValue at the top, which must not be 0 because the y mapping divides by it.
struct Panel {
  const char* title;
  double top;
  double maxValue;
  std::vector<std::pair<double, std::string>> ticks;
  std::function<double(const PlayerStats&)> value;
};

// Builds the document by appending to svg_ in paint order, so later elements cover earlier ones.
// It keeps only a reference to the report, which must outlive it, and Draw is meant for one call
// per object, since a second would append to the first result.
class Chart {
 public:
  explicit Chart(const BalanceReport& report) : report_(report) {}

  std::string Draw() {
    const double height = kTop + 2 * kPanelHeight + kGap + 48;
    svg_ << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << height
         << "\" viewBox=\"0 0 " << kWidth << " " << height
         << "\" font-family=\"sans-serif\" font-size=\"13\">\n"
         << "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    Legend();
    DrawPanel({"Win rate",
               kTop,
               1.0,
               {{0, "0 %"}, {0.25, "25 %"}, {0.5, "50 %"}, {0.75, "75 %"}, {1, "100 %"}},
               [](const PlayerStats& s) { return s.WinRate(); }});
    DrawPanel({"Mean stars",
               kTop + kPanelHeight + kGap,
               3.0,
               {{0, "0"}, {1, "1"}, {2, "2"}, {3, "3"}},
               [](const PlayerStats& s) { return s.MeanStars(); }});
    svg_ << "</svg>\n";
    return svg_.str();
  }

 private:
  double X(size_t index) const {
    const size_t n = report_.levels.size();
    const double span = kWidth - kLeft - kRight;
    // Levels spread evenly from edge to edge: with five of them, index 1 lies at 64 + 872 * 1 / 4
    // = 282. A single level is centred at 500, which also avoids dividing by n - 1 = 0.
    return n <= 1 ? kLeft + span / 2 : kLeft + span * static_cast<double>(index) / static_cast<double>(n - 1);
  }

  void Legend() {
    double x = kLeft;
    svg_ << "<text x=\"" << kLeft
         << "\" y=\"22\" font-size=\"16\" font-weight=\"bold\">Balance per level</text>\n";
    for (size_t i = 0; i < BalancePlayers().size(); ++i) {
      const BalancePlayer& p = BalancePlayers()[i];
      const char* colour = kColours[i % std::size(kColours)];
      svg_ << "<line x1=\"" << x << "\" y1=\"40\" x2=\"" << x + 22 << "\" y2=\"40\" stroke=\"" << colour
           << "\" stroke-width=\"3\"/><text x=\"" << x + 28 << "\" y=\"44\">" << p.name << " ("
           << BalanceFixed(p.reaction, 1) << " s, " << static_cast<int>(p.mistakes * 100 + 0.5)
           << " %)</text>\n";
      // A fixed step per entry, whatever the length of its text.
      x += 190;
    }
  }

  void DrawPanel(const Panel& panel) {
    const double bottom = panel.top + kPanelHeight;
    // SVG's y axis points down, so values are subtracted from the bottom edge. In the first panel,
    // with its bottom at 352, a win rate of 0.5 lands at 352 - 130 = 222.
    auto y = [&](double v) { return bottom - kPanelHeight * v / panel.maxValue; };
    svg_ << "<text x=\"" << kLeft << "\" y=\"" << panel.top - 8 << "\" font-weight=\"bold\">" << panel.title
         << "</text>\n";
    for (const auto& [v, label] : panel.ticks)
      svg_ << "<line x1=\"" << kLeft << "\" y1=\"" << y(v) << "\" x2=\"" << kWidth - kRight << "\" y2=\""
           << y(v) << "\" stroke=\"#dddddd\"/><text x=\"" << kLeft - 8 << "\" y=\"" << y(v) + 4
           << "\" text-anchor=\"end\">" << label << "</text>\n";
    for (size_t i = 0; i < report_.levels.size(); ++i)
      svg_ << "<text x=\"" << X(i) << "\" y=\"" << bottom + 18 << "\" text-anchor=\"middle\">"
           << report_.levels[i].level.level << "</text>\n";
    svg_ << "<text x=\"" << (kLeft + kWidth - kRight) / 2 << "\" y=\"" << bottom + 38
         << "\" text-anchor=\"middle\">level</text>\n";
    // Drawn after the grid, so that the lines lie on top of it.
    for (size_t p = 0; p < BalancePlayers().size(); ++p) Line(panel, p, y);
  }

  template <typename Y>
  void Line(const Panel& panel, size_t player, const Y& y) {
    const char* colour = kColours[player % std::size(kColours)];
    // Collected side by side in one pass: the points belong inside a single attribute, while the
    // dots are elements of their own that follow the polyline.
    std::ostringstream points, dots;
    for (size_t i = 0; i < report_.levels.size(); ++i) {
      // Players are matched by index, so each level must list its stats in the order of
      // BalancePlayers(); at() throws if a level has too few.
      const double v = panel.value(report_.levels[i].players.at(player));
      points << (i ? " " : "") << BalanceFixed(X(i), 1) << "," << BalanceFixed(y(v), 1);
      dots << "<circle cx=\"" << BalanceFixed(X(i), 1) << "\" cy=\"" << BalanceFixed(y(v), 1)
           << "\" r=\"3\" fill=\"" << colour << "\"/>";
    }
    // Earlier players draw wider, so a line that runs on top of another leaves it showing.
    const double width = 2.0 + 1.5 * static_cast<double>(BalancePlayers().size() - 1 - player);
    // With three players the widths are 5, 3.5 and 2. The dots come after their own line and so
    // stay visible on it.
    svg_ << "<polyline fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"" << width << "\" points=\""
         << points.str() << "\"/>\n"
         << dots.str() << "\n";
  }

  const BalanceReport& report_;
  std::ostringstream svg_;
};

}  // namespace

std::string BalanceSvg(const BalanceReport& report) { return Chart(report).Draw(); }

}  // namespace Swatfall::Game
