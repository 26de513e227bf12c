/*
 * Turns the program's arguments into an AppOptions or an exit status. ParseCommandLine declares
 * the core and game options on a CLI11 parser bound to an AppOptions and a RawOptions, parses,
 * then lets Finish check and convert what stayed as text. A help or version request ends with
 * CLI11's own status, a usage error with status 2 and one line on the error stream. Both bound
 * structs must stay in place until parsing is done, because CLI11 writes through references to
 * them.
 */
#include "engine/driver/CommandLine.hpp"

#include <SDL.h>

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "engine/driver/SourceContent.hpp"
#include "engine/platform/Application.hpp"

namespace Engine {

namespace {

constexpr int kMaxScreenSide = 16384;
constexpr double kMinFrameSeconds = 1e-6;
constexpr double kMaxFrameSeconds = 1.0 / 3.0;

// Takes the text only when from_chars consumes all of it: "12a" stops at the a and fails, as do an
// empty text, a leading plus or space, and a number too large for long long. A minus sign passes,
// so callers check the range.
bool ParseWhole(std::string_view s, long long& out) {
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

// CLI11 messages can span lines, while a usage error is reported on one: line breaks become spaces
// and trailing ones are dropped.
std::string OneLine(std::string s) {
  for (char& c : s)
    if (c == '\n' || c == '\r') c = ' ';
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

/// The values parsed straight into typed members; the rest are checked after parsing.
struct RawOptions {
  std::string content, dataDir, size = "1080x1920", logLevel = "info";
  // CLI::Range refuses negative seeds, so -1 can only mean that --seed was not given.
  long long seed = -1;
  std::map<std::string, std::string> extra;
};

void AddCoreOptions(CLI::App& cli, AppOptions& o, RawOptions& raw) {
  cli.set_version_flag("--version", "swatfall " + Application::version());
  cli.add_flag("--headless", o.headless, "Run without a window, on a virtual clock");
  cli.add_option("--scene", o.scene, "First scene to load")->type_name("NAME")->capture_default_str();
  cli.add_option("--content", raw.content,
                 "Content folder (default: content next to the executable, else ../share/swatfall/content)")
      ->type_name("DIR");
  cli.add_option("--data-dir", raw.dataDir,
                 "Folder of the preference store (default: the user's data folder)")
      ->type_name("DIR");
  cli.add_option("--seed", raw.seed, "Seed of the random generator")->check(CLI::Range(0LL, 4294967295LL));
  cli.add_option("--frame-time", o.frameTime, "Headless frame time in seconds")
      ->check(CLI::Range(kMinFrameSeconds, kMaxFrameSeconds))
      ->capture_default_str();
  cli.add_flag("--realtime", o.realtime, "Headless: run frames no faster than the wall clock");
  cli.add_option("--size", raw.size, "Headless screen size in pixels")
      ->type_name("WxH")
      ->capture_default_str();
  auto* script = cli.add_option("--script", o.script, "Play an automation script (JSON) and print its events")
                     ->type_name("FILE");
  cli.add_flag("--check-content", o.checkContent, "Check every content file, print the faults, and exit");
  auto* layout =
      cli.add_flag("--check-layout", o.checkLayout,
                   "Check every scene's layout at the screen shapes of phones, tablets and desktops "
                   "(with --scene or --size: that one only), print the faults, and exit");
  auto* watch =
      cli.add_flag("--watch", o.watch,
                   "Check the content whenever a file of it changes: good content loads the scene on "
                   "screen again, faults show over the game and in the log");
  cli.add_option("--log-level", raw.logLevel, "Lowest level printed on stderr: info, warning or error")
      ->type_name("LEVEL")
      ->capture_default_str();
  auto* shot =
      cli.add_option("--screenshot", o.screenshot, "Run --frames frames, write the last one, and exit")
          ->type_name("FILE");
  auto* frames =
      cli.add_option("--frames", o.frames, "Frames to run before exiting")->check(CLI::Range(1, 1 << 30));
  // CLI11 applies an exclusion in both directions, so each pair is stated once. --screenshot and
  // --frames still go together, as do --watch and --script.
  shot->excludes(script);
  frames->excludes(script);
  layout->excludes(script)->excludes(shot)->excludes(frames);
  watch->excludes(layout);
}

void AddExtraOptions(CLI::App& cli, const std::vector<OptionSpec>& extra, RawOptions& raw) {
  for (const OptionSpec& option : extra) {
    std::string flag = "--" + option.name;
    // Creates an empty slot that CLI11 fills later. Map nodes do not move when more names are
    // added, so the reference stays good for the parse; a growing vector of slots would not give
    // that.
    std::string& slot = raw.extra[option.name];
    if (option.kind == OptionSpec::Kind::Flag) {
      cli.add_flag_callback(
          flag, [&slot] { slot = "true"; }, option.help);
      continue;
    }
    auto* opt = cli.add_option(flag, slot, option.help);
    if (option.kind == OptionSpec::Kind::Int) opt->check(CLI::TypeValidator<long long>("INT"));
    if (option.kind == OptionSpec::Kind::Float) opt->check(CLI::Number);
  }
}

/// Checks what CLI11 cannot and fills the derived members; "" when all is well.
std::string Finish(CLI::App& cli, AppOptions& o, RawOptions& raw, const std::vector<OptionSpec>& extra) {
  // An empty path would silently mean "the default" (for --data-dir the player's real folder).
  for (const char* flag : {"--content", "--data-dir", "--script", "--screenshot"})
    if (cli.count(flag) && cli.get_option(flag)->as<std::string>().empty())
      return std::string(flag) + ": expected a path, got an empty text";
  // NaN passes every range check; a frame time must be a real number of seconds.
  if (!(o.frameTime >= kMinFrameSeconds && o.frameTime <= kMaxFrameSeconds))
    return "--frame-time: expected seconds from 1e-06 to 0.333333, got " + std::to_string(o.frameTime);
  // The product is a double, so a large count cannot overflow. A windowed run counts 60 frames to
  // the second: 600 frames are 10 seconds there, but 60 seconds headless at a frame time of 0.1.
  if (o.frames > 0 && o.frames * (o.headless ? o.frameTime : 1.0 / 60.0) > kMaxGameSeconds)
    return "--frames: " + std::to_string(o.frames) + " frames are more than a day of game time";
  for (const OptionSpec& option : extra) {
    if (option.kind != OptionSpec::Kind::Float || !cli.count("--" + option.name)) continue;
    const std::string& text = raw.extra[option.name];
    char* end = nullptr;
    // strtod must reach the end of the text and give a finite value: "1e999" overflows to infinity
    // and "nan" parses, and both are refused here.
    const double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(v))
      return "--" + option.name + ": expected a finite number, got \"" + text + "\"";
  }
  if (!ParseScreenSize(raw.size, o.width, o.height))
    return "--size: expected WxH with whole numbers from 1 to " + std::to_string(kMaxScreenSide) +
           ", got \"" + raw.size + "\"";
  auto level = ParseLogLevel(raw.logLevel);
  if (!level) return "--log-level: expected info, warning or error, got \"" + raw.logLevel + "\"";
  o.logLevel = *level;
  if (raw.seed >= 0) o.seed = static_cast<uint32_t>(raw.seed);
  // Empty means not given here, since the first loop has refused an explicit empty path.
  o.content = raw.content.empty() ? DefaultContentFolder() : std::filesystem::path(raw.content);
  o.dataDir = raw.dataDir.empty() ? Application::DefaultDataFolder() : std::filesystem::path(raw.dataDir);
  if (o.dataDir.empty()) return "no home folder to keep preferences in: pass --data-dir";
  // Set after the game-time check, which it cannot break: 60 frames at the longest frame time are
  // 20 seconds.
  if (cli.count("--screenshot") && !cli.count("--frames")) o.frames = 60;
  // Records that the user typed the option, which the value cannot tell: --size 1080x1920 equals
  // the default yet counts as chosen.
  o.sceneChosen = cli.count("--scene") > 0;
  o.sizeChosen = cli.count("--size") > 0;
  // Only options that were given are copied, so an absent option does not show up as an empty
  // text.
  for (const OptionSpec& option : extra)
    if (cli.count("--" + option.name)) o.extra[option.name] = raw.extra[option.name];
  return "";
}

}  // namespace

// For "1080x1920" the x is at 4, leaving "1080" and "1920". "1080x" fails on its empty half and
// "1x2x3" on the rest, "2x3". The range is tested in long long before narrowing to int, and width
// and height are untouched on failure.
bool ParseScreenSize(const std::string& text, int& width, int& height) {
  size_t x = text.find('x');
  if (x == std::string::npos) return false;
  long long w = 0, h = 0;
  if (!ParseWhole(std::string_view(text).substr(0, x), w) ||
      !ParseWhole(std::string_view(text).substr(x + 1), h))
    return false;
  if (w < 1 || h < 1 || w > kMaxScreenSide || h > kMaxScreenSide) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

std::filesystem::path DefaultContentFolder() {
  std::error_code ec;
  std::filesystem::path beside = "content";
  if (char* base = SDL_GetBasePath()) {
    const std::filesystem::path folder(base);
    // SDL hands over ownership of this string; the path above holds its own copy.
    SDL_free(base);
    // Beside the executable (a build folder), or where an install puts it (bin/ and share/).
    beside = folder / "content";
    for (const std::filesystem::path& p : {beside, folder / ".." / "share" / "swatfall" / "content"})
      if (std::filesystem::is_directory(p, ec)) return p.lexically_normal();
  }
  // A development build falls back on its source tree; a release never looks there.
  const std::filesystem::path source = SourceContentFolder();
  return source.empty() ? beside : source;
}

CommandLine ParseCommandLine(const std::vector<std::string>& args, const std::vector<OptionSpec>& extra,
                             std::ostream& out, std::ostream& err) {
  CLI::App cli{"Swatfall: squash the creatures before they get away.", "swatfall"};
  AppOptions options;
  RawOptions raw;
  AddCoreOptions(cli, options, raw);
  AddExtraOptions(cli, extra, raw);
  std::vector<const char*> argv;
  for (const auto& a : args) argv.push_back(a.c_str());
  // CLI11 takes the first entry as the program name, so an empty list gets one.
  if (argv.empty()) argv.push_back("swatfall");
  try {
    // CLI::Success derives from CLI::ParseError, so its handler must come first or --help would be
    // reported as a usage error.
    cli.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::Success& e) {
    return {std::nullopt, cli.exit(e, out, err)};
  } catch (const CLI::ParseError& e) {
    err << "swatfall: " << OneLine(e.what()) << " (see --help)\n";
    return {std::nullopt, 2};
  }
  if (std::string why = Finish(cli, options, raw, extra); !why.empty()) {
    err << "swatfall: " << why << "\n";
    return {std::nullopt, 2};
  }
  return {std::move(options), 0};
}

}  // namespace Engine
