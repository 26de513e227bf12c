#pragma once
// What the swatfall command line asks for.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "engine/platform/Log.hpp"

namespace Engine {

/// Longest run a command line or a script may ask for: a day of game time. Anything longer is a
/// typo, and would look like a hang.
inline constexpr double kMaxGameSeconds = 24.0 * 60.0 * 60.0;

struct AppOptions {
  bool headless = false;
  std::string scene = "Main";
  std::filesystem::path content;
  std::filesystem::path dataDir;
  std::optional<uint32_t> seed;
  /// Headless: the virtual clock's frame time in seconds.
  double frameTime = 1.0 / 60.0;
  /// Headless: pace frames to the wall clock (game time stays virtual), so sound captured by a
  /// file audio driver lines up with the run.
  bool realtime = false;
  /// Headless: the screen size in pixels.
  int width = 1080;
  int height = 1920;
  std::filesystem::path script;
  bool checkContent = false;
  /// --check-layout: check every scene's layout at the player's screen shapes, and exit.
  bool checkLayout = false;
  /// --watch: check the content whenever a file of it changes and load the scene on screen again.
  bool watch = false;
  /// Whether --scene and --size were given (not their defaults).
  bool sceneChosen = false;
  bool sizeChosen = false;
  LogLevel logLevel = LogLevel::Info;
  std::filesystem::path screenshot;
  /// Frames to run before exiting; 0 runs until the game quits (with a screenshot: 60).
  int frames = 0;
  /// Options registered by game code (App::RegisterOption) that were given, by name without
  /// dashes; flags read "true".
  std::map<std::string, std::string> extra;

  bool Has(const std::string& name) const { return extra.count(name) != 0; }
  std::string Get(const std::string& name, const std::string& fallback = "") const {
    auto it = extra.find(name);
    return it == extra.end() ? fallback : it->second;
  }
};

/// An option the game adds to the command line (for example `--level N` or `--bot`).
struct OptionSpec {
  enum class Kind { Flag, Int, Float, Text };
  std::string name;  ///< without the leading dashes: "level"
  Kind kind = Kind::Flag;
  std::string help;
};

}  // namespace Engine
