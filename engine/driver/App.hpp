#pragma once
// The swatfall application: reads the command line, sets up the platform layer (SDL, the
// preference store, data paths, screen), builds the Runtime with its systems (UI input, physics,
// animation, audio, render, in that order), loads the first scene and runs the frame loop,
// windowed on the real clock or headless on a virtual one, with or without a script.
//
// Exit status: 0 success, 1 a failing script step, 2 bad usage or bad content; every failure
// prints one line on stderr saying why.
//
// Game code extends it without editing it: options (App::RegisterOption) and start hooks
// (App::AddStartHook, run once the first scene is loaded) are registered before RunApp, for
// example from a static initialiser next to the bot; script steps go to Driver::RegisterStep;
// whole tools that need no game window register a command (App::AddCommand).
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/driver/AppOptions.hpp"
#include "engine/platform/PlayerPrefs.hpp"

namespace Engine {

class Runtime;
class Driver;
class ContentWatch;
class Script;
class Clock;
class Window;

class App {
 public:
  /// Runs after the first scene loaded, before the first frame; false stops the start with
  /// exit status 2 and `error` on stderr (for example a level number out of range).
  using StartHook = std::function<bool(App&, std::string* error)>;

  /// Adds a command-line option, read back through options().Get/Has (process-wide).
  static void RegisterOption(OptionSpec option);
  static const std::vector<OptionSpec>& registeredOptions();
  static void AddStartHook(StartHook hook);
  /// A tool that runs instead of the game when its registered option is given (for example
  /// --balance); it gets the parsed options and returns the exit status.
  using Command = std::function<int(const AppOptions&, std::ostream& out, std::ostream& err)>;
  static void AddCommand(std::string option, Command command);

  App(AppOptions options, std::ostream& out, std::ostream& err);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  /// Sets everything up and loads the first scene; 0 when ready, else the exit status (the
  /// reason already written).
  int Start();
  /// Runs to the end (the script, the frame count, or the game quitting); the exit status.
  int Run();
  /// One frame on the app's clock; false once the run is over (the game quit, or the window
  /// closed). While the window is minimised it waits, and game time stands still.
  bool Frame();

  const AppOptions& options() const { return options_; }
  Runtime& runtime() { return *runtime_; }
  PrefsStore& prefs() { return prefs_; }
  /// The script driver; null without --script.
  Driver* driver() { return driver_.get(); }
  /// The window; null when headless.
  Window* window() { return window_.get(); }
  /// The content watch of --watch; null without it.
  ContentWatch* contentWatch() { return watch_.get(); }

  /// Writes the last frame to `file` through the renderer; false with `error` when it cannot.
  bool SaveScreenshot(const std::string& file, std::string* error);
  /// Saves the preference store if it has changes.
  void SavePrefs();

 private:
  int Fail(const std::string& reason);
  bool StartPlatform(std::string* error);
  bool AddSystems(std::string* error);
  void GoToBackground();
  void ReturnFromBackground();
  bool LoadFirstScene(std::string* error);
  bool RunStartHooks(std::string* error);
  void StartWatching();
  int RunFrameCount(int frames);
  void WaitWhileMinimised();
  void PaceToWallClock(double frameSeconds);
  unsigned long long paceStart_ = 0;
  double pacedSeconds_ = 0.0;

  AppOptions options_;
  std::ostream& out_;
  std::ostream& err_;
  std::unique_ptr<Script> script_;
  PrefsStore prefs_;
  bool sdlStarted_ = false;
  LogLevel previousStderrLevel_ = LogLevel::Info;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Clock> clock_;
  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<Driver> driver_;
  std::unique_ptr<ContentWatch> watch_;
};

/// --check-content: every fault on `err`, status 2 if any, else "content OK" on `out` and 0.
int CheckContent(const std::filesystem::path& content, const std::string& firstScene, std::ostream& out,
                 std::ostream& err);

/// The whole program: parse, start, run. `args` starts with the program name.
int RunApp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunApp(int argc, char** argv);

}  // namespace Engine
