#pragma once
// The automation driver: plays a script's steps between frames and writes the trace (EventWriter)
// of everything that happens, asked for or not: log lines, scene loads, vibrations, opened
// addresses and the final quit. The steps themselves live in a registry keyed by the step's
// action name, so game code (the bot, say) adds steps without touching the driver:
//
//   Engine::Driver::RegisterStep("bot", {.options = {"level"}, .check = CheckBot, .run = RunBot});
//
// Points in steps are world units unless the step says "space": "screen", which means pixels
// with the origin at the lower-left corner and y up, as Input reports them.
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/driver/EventWriter.hpp"

namespace Engine {

class Runtime;
class GameObject;

/// A step that cannot be carried out (a missing object, component or method): exit status 1.
class StepFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Driver {
 public:
  using json = nlohmann::json;

  struct StepHandler {
    /// Keys a step may carry beside its action key (for example "space" or "seconds").
    std::vector<std::string> options;
    /// Checks the step before the script starts; returns why it is unusable, or "" when fine.
    std::function<std::string(const json& step)> check;
    /// Carries the step out between frames; throws StepFailure when it cannot.
    std::function<void(Driver&, const json& step)> run;
  };

  /// `frame` runs one frame of the app and returns false once the run is over (the game quit).
  /// `frameSeconds` is the nominal frame time, used to spread a drag over frames.
  Driver(Runtime& runtime, std::ostream& out, std::function<bool()> frame, double frameSeconds);
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  /// Adds or replaces the step named `name` (process-wide; call before scripts are loaded).
  static void RegisterStep(std::string name, StepHandler handler);
  /// The registered step of that action name, or null.
  static const StepHandler* FindStep(std::string_view name);
  static std::vector<std::string> StepNames();

  Runtime& runtime() const { return runtime_; }
  EventWriter& events() { return events_; }
  double frameSeconds() const { return frameSeconds_; }

  /// Runs `count` frames; false (early) once the run is over.
  bool RunFrames(long long count);
  /// Runs frames until `seconds` of unscaled game time have passed, so a paused game still
  /// gets through a wait.
  bool RunSeconds(double seconds);
  /// True until the game quits or a quit step ran.
  bool running() const { return running_; }
  /// Ends the run after the current step.
  void Stop() { running_ = false; }

  /// The object at `path` (Runtime::FindAny); throws StepFailure naming the path otherwise.
  GameObject& RequireObject(std::string_view path) const;
  /// Where a tap on the object lands, in world units: its rectangle's centre for a UI object,
  /// its position otherwise.
  static Vector2 CentreOf(const GameObject& go);
  /// World units to screen pixels (y up), through the main camera (without one, the default
  /// view: centred on the origin, 10 units each way vertically).
  Vector2 WorldToScreen(Vector2 world) const;
  /// Replaces the mapping (the renderer knows letterboxing and viewports better).
  void SetWorldToScreen(std::function<Vector2(Vector2)> mapping) { worldToScreen_ = std::move(mapping); }

  /// Writes the picture of the last frame to `file`; false with `error` set when it cannot.
  using ScreenshotFn = std::function<bool(const std::string& file, std::string* error)>;
  /// The app installs the renderer's screenshot here; without one the step fails clearly.
  void SetScreenshotHandler(ScreenshotFn fn) { screenshot_ = std::move(fn); }
  bool SaveScreenshot(const std::string& file, std::string* error) const;

  /// Writes the quit event once; later calls do nothing.
  void WriteQuit();

 private:
  Runtime& runtime_;
  EventWriter events_;
  std::function<bool()> frame_;
  double frameSeconds_;
  std::function<Vector2(Vector2)> worldToScreen_;
  ScreenshotFn screenshot_;
  bool running_ = true;
  bool quitWritten_ = false;
  int logSink_ = -1;
  int sceneListener_ = -1;
  int vibrationObserver_ = -1;
  int urlObserver_ = -1;
};

}  // namespace Engine
