#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace Engine {

/// Process-wide facts about the running game, set by the runtime and read by everyone.
/// Main thread only.
class Application {
 public:
  Application() = delete;

  /// True whenever the game runs (never in authoring tools); false until the runtime says so.
  static bool isPlaying();
  static void SetPlaying(bool playing);

  /// Asks the frame loop to end after the current frame.
  static void Quit();
  static bool quitRequested();
  static void ResetQuit();

  /// Writable per-user folder (preferences live here) and the read-only content folder.
  static const std::filesystem::path& persistentDataPath();
  static const std::filesystem::path& dataPath();
  static void SetDataPaths(std::filesystem::path persistent, std::filesystem::path content);
  /// Where files that can be made again (rasters, sounds) are kept: the persistent folder in a
  /// program; empty in a page, whose lasting storage holds the player's data only (caches there
  /// would be read back whole at every start and could take the progress with them when the
  /// browser evicts them). Empty means no cache on disk.
  static std::filesystem::path cacheDataPath();
  /// $XDG_DATA_HOME/swatfall when that is an absolute path, else ~/.local/share/swatfall
  /// (the app's internal storage on Android). Empty if no home folder can be found.
  static std::filesystem::path DefaultDataFolder();

  static bool isMobilePlatform();
  static std::string version();

  /// Opens an http:// or https:// address (scheme in any case) in the user's browser. Addresses
  /// with any other scheme, nothing after the scheme, spaces, control characters or non-ASCII
  /// bytes (percent-encode those) are refused with a warning and false. An accepted address is
  /// reported to the observers and, if opening is enabled, handed to xdg-open as a single
  /// argument (never through a shell) without waiting for it.
  static bool OpenURL(std::string_view url);
  /// Headless runs switch this off so tests never start a browser; observers still see the call.
  static void SetOpenURLEnabled(bool enabled);
  static bool openURLEnabled();
  static int AddURLObserver(std::function<void(const std::string&)> observer);
  static void RemoveURLObserver(int id);
};

}  // namespace Engine
