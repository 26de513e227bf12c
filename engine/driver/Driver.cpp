/*
 * Runs frames through a callback on behalf of script steps and turns engine notifications into
 * trace events. The constructor subscribes to four sources and the destructor unsubscribes with
 * the ids it kept. Both frame loops share running_, which stays false once the callback or Stop()
 * has ended the run. Steps live in one table for the whole process, filled with the built-in ones
 * on first use.
 */
#include "engine/driver/Driver.hpp"

#include <map>

#include "engine/core/GameObjectCore.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/driver/BuiltinSteps.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Handheld.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/Camera.hpp"

namespace Engine {

namespace {

using StepTable = std::map<std::string, Driver::StepHandler, std::less<>>;

StepTable& Steps() {
  // Built on first use, so a static initialiser elsewhere may register a step whatever the
  // initialisation order. The built-ins go in through the local table, because calling
  // RegisterStep here would enter this initialiser again.
  static StepTable table = [] {
    StepTable t;
    AddBuiltinSteps(t);
    return t;
  }();
  return table;
}

Vector2 CameraWorldToScreen(Runtime& runtime, Vector2 world) {
  if (const Camera* cam = Camera::main(runtime)) {
    Vector3 p = cam->WorldToScreenPoint({world.x, world.y, 0.0f});
    return {p.x, p.y};
  }
  // No camera: the default view, centred on the origin, 10 units above and below.
  Vector2 size = Camera::ScreenSize();
  // On a 720x1280 screen a unit is 64 pixels, so world (1, -2) lands at (424, 512). Width takes
  // the same scale, which keeps shapes undistorted.
  float pixelsPerUnit = size.y / 20.0f;
  return {size.x * 0.5f + world.x * pixelsPerUnit, size.y * 0.5f + world.y * pixelsPerUnit};
}

}  // namespace

Driver::Driver(Runtime& runtime, std::ostream& out, std::function<bool()> frame, double frameSeconds)
    : runtime_(runtime), events_(out, runtime), frame_(std::move(frame)), frameSeconds_(frameSeconds) {
  // This callback and those below capture `this`, so the driver must stay at one address and
  // unsubscribe before its members go.
  worldToScreen_ = [this](Vector2 w) { return CameraWorldToScreen(runtime_, w); };
  logSink_ = Log::AddSink([this](LogLevel level, std::string_view message) {
    events_.Write("log", {{"level", std::string(LogLevelName(level))}, {"message", std::string(message)}});
  });
  sceneListener_ = runtime_.AddSceneLoadedListener([this](Scene& s) {
    events_.Write("scene", {{"name", s.name()}});
  });
  vibrationObserver_ = Handheld::AddVibrationObserver([this] {
    events_.Write("vibration", {{"count", Handheld::vibrationCount()}});
  });
  urlObserver_ = Application::AddURLObserver([this](const std::string& url) {
    events_.Write("url", {{"url", url}});
  });
}

Driver::~Driver() {
  Log::RemoveSink(logSink_);
  runtime_.RemoveSceneLoadedListener(sceneListener_);
  Handheld::RemoveVibrationObserver(vibrationObserver_);
  Application::RemoveURLObserver(urlObserver_);
}

void Driver::RegisterStep(std::string name, StepHandler handler) {
  Steps()[std::move(name)] = std::move(handler);
}

const Driver::StepHandler* Driver::FindStep(std::string_view name) {
  auto& t = Steps();
  // The table's std::less<> compares a string_view directly, without building a string. Map
  // entries do not move, so the returned pointer survives later registrations.
  auto it = t.find(name);
  return it == t.end() ? nullptr : &it->second;
}

std::vector<std::string> Driver::StepNames() {
  std::vector<std::string> names;
  for (const auto& [n, h] : Steps()) names.push_back(n);
  return names;
}

bool Driver::RunFrames(long long count) {
  for (long long i = 0; i < count && running_; ++i)
    if (!frame_()) running_ = false;
  return running_;
}

bool Driver::RunSeconds(double seconds) {
  // The epsilon absorbs the rounding of summed frame times (sixty 1/60 s frames make 1 s).
  double end = runtime_.time().unscaledTimeAsDouble() + seconds - 1e-9;
  // The clock is read again before each frame, so the number of frames follows the game's real
  // time steps; zero seconds runs none.
  while (running_ && runtime_.time().unscaledTimeAsDouble() < end)
    if (!frame_()) running_ = false;
  return running_;
}

GameObject& Driver::RequireObject(std::string_view path) const {
  GameObject* go = runtime_.FindAny(path);
  if (!go) throw StepFailure("no object \"" + std::string(path) + "\"");
  return *go;
}

Vector2 Driver::CentreOf(const GameObject& go) {
  const Transform& t = go.transform();
  if (t.isRect()) {
    // Corners 0 and 2 are diagonally opposite, so their midpoint is the centre even when the
    // rectangle is rotated or its pivot is off centre.
    Vector2 c[4];
    static_cast<const RectTransform&>(t).GetWorldCorners(c);
    return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
  }
  Vector3 p = t.position();
  return {p.x, p.y};
}

Vector2 Driver::WorldToScreen(Vector2 world) const { return worldToScreen_(world); }

bool Driver::SaveScreenshot(const std::string& file, std::string* error) const {
  if (screenshot_) return screenshot_(file, error);
  if (error)
    *error = "screenshots need the renderer (engine/render RenderSystem), which this build does not have";
  return false;
}

void Driver::WriteQuit() {
  if (quitWritten_) return;
  quitWritten_ = true;
  events_.Write("quit");
}

}  // namespace Engine
