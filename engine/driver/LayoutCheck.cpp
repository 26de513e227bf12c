/*
 * Plays every chosen scene at every chosen shape and gathers layout faults into one list. Run
 * starts a separate app for each shape; ShapeRun loads a scene in it, probes the first look, then
 * reloads the scene for each further state and probes again. Findings merges repeats across states
 * and shapes, and the report comes after the last shape. Game code must register its sources,
 * entries and front finder before Run, since they are read while scenes are checked.
 */
#include "engine/driver/LayoutCheck.hpp"

#include <algorithm>
#include <filesystem>
#include <map>
#include <ostream>
#include <tuple>

#include "engine/core/Runtime.hpp"
#include "engine/driver/App.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/ScratchFolder.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/backend/Graphics.hpp"
#include "engine/ui/LayoutFaults.hpp"

namespace Engine::LayoutCheck {

namespace {

namespace fs = std::filesystem;

// These three registries are function-local statics, so they exist as soon as a static initialiser
// in another file registers something.
std::vector<StateSource>& Sources() {
  static std::vector<StateSource> sources;
  return sources;
}

std::vector<SceneEntry>& Entries() {
  static std::vector<SceneEntry> entries;
  return entries;
}

FrontFinder& Front() {
  static FrontFinder finder;
  return finder;
}

std::string ShapeName(Shape s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

/// One fault as reported: found in a scene's state; the shapes it showed at.
struct Finding {
  std::string scene, state, path, detail;
  std::vector<std::string> shapes;
};

/// Faults by scene, path and kind; the first state and shape it showed at give the details.
class Findings {
 public:
  void Add(const std::string& scene, const std::string& state, const std::string& shape,
           const LayoutFault& f) {
    // State and shape are left out of the key. A fault seen at first look at 720x1280 and again in
    // a dialog at 1080x1920 gives one finding, with the state "first look" and both shapes.
    const auto key = std::make_tuple(scene, f.path, f.kind);
    // The index holds positions rather than pointers, because list_ may move its elements as it
    // grows. The current size is the position a new finding will take, and list_ keeps the order
    // of discovery for the report.
    auto [it, fresh] = index_.try_emplace(key, list_.size());
    if (fresh) list_.push_back({scene, state, f.path, f.detail, {}});
    std::vector<std::string>& shapes = list_[it->second].shapes;
    // Several states at one shape can show the same fault, so the shape is added only once.
    if (std::find(shapes.begin(), shapes.end(), shape) == shapes.end()) shapes.push_back(shape);
  }
  const std::vector<Finding>& list() const { return list_; }

 private:
  std::map<std::tuple<std::string, std::string, LayoutFault::Kind>, size_t> index_;
  std::vector<Finding> list_;
};

std::vector<std::string> SceneNames(const fs::path& content) {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code, a missing scenes folder gives an empty list instead of an exception, and
  // Run reports that.
  for (const auto& entry : fs::directory_iterator(content / "scenes", ec))
    if (entry.is_regular_file() && entry.path().extension() == ".json")
      names.push_back(entry.path().stem().string());
  // Directory order is unspecified; sorting makes the check and its report run in the same order
  // each time.
  std::sort(names.begin(), names.end());
  return names;
}

/// Checks every scene of `scenes` at one shape, in one app.
class ShapeRun {
 public:
  ShapeRun(App& app, Shape shape, Findings& findings)
      : app_(app), shape_(ShapeName(shape)), findings_(findings) {}

  /// False with `error` when a scene cannot be loaded or a state cannot be reached.
  bool Check(const std::string& scene, std::string* error) {
    if (!Load(scene, error)) return false;
    Probe(scene, "first look");
    std::vector<LayoutState> states;
    // The sources are asked while the freshly loaded scene is up, and their states are collected
    // before any reload. A step runs after another load, so it should find its objects through the
    // runtime it is given rather than keep ones from this load.
    for (const StateSource& source : Sources())
      for (LayoutState& s : source(app_.runtime())) states.push_back(std::move(s));
    for (const LayoutState& state : states) {
      // Each state starts from a new load, so a dialog opened for one state is not still open in
      // the next.
      if (!Load(scene, error)) return false;
      // A step may throw when its target is missing. That becomes an error naming scene, state and
      // shape, and it ends the check instead of counting as a layout fault.
      try {
        for (const auto& step : state.steps) {
          step(app_.runtime());
          if (!Settle()) {
            *error = scene + ", " + state.name + " at " + shape_ + ": the game quit on the way there";
            return false;
          }
        }
      } catch (const std::exception& e) {
        *error = scene + ", " + state.name + " at " + shape_ + ": cannot reach the state: " + e.what();
        return false;
      }
      Probe(scene, state.name);
    }
    // The extra one is the first look: a scene with two dialog states counts as three.
    states_ += 1 + states.size();
    return true;
  }
  size_t states() const { return states_; }

 private:
  bool Load(const std::string& scene, std::string* error) {
    // Entries run before the load, so the scene already finds their choices when it opens.
    for (const SceneEntry& entry : Entries()) entry(app_.runtime(), scene);
    if (!app_.runtime().LoadSceneNow(scene)) {
      *error = "scene \"" + scene + "\" cannot be loaded at " + shape_ + " (see the log above)";
      return false;
    }
    if (Settle()) return true;
    *error = "the game quit as scene \"" + scene + "\" opened at " + shape_;
    return false;
  }

  /// False once the game has quit.
  bool Settle() {
    // Counts nominal frame time, not the clock: at 1/60 s a frame, three seconds take about 180
    // frames.
    const double frame = app_.options().frameTime;
    for (double t = 0.0; t < kSettleSeconds; t += frame)
      if (!app_.Frame()) return false;
    return true;
  }

  void Probe(const std::string& scene, const std::string& state) {
    Runtime& rt = app_.runtime();
    LayoutProbe probe;
    // Without a registered finder, or without graphics below, the probe keeps its default for that
    // member.
    if (Front()) probe.front = Front()(rt);
    if (auto* render = rt.GetSystem<RenderSystem>(); render && render->hasGraphics())
      probe.text = &render->graphics().text();
    for (const LayoutFault& f : FindLayoutFaults(rt, probe)) findings_.Add(scene, state, shape_, f);
  }

  App& app_;
  std::string shape_;
  Findings& findings_;
  size_t states_ = 0;
};

AppOptions OptionsFor(const AppOptions& given, Shape shape, const fs::path& data) {
  AppOptions o = given;
  o.headless = true;
  o.width = shape.width;
  o.height = shape.height;
  o.dataDir = data;
  // Script, screenshot and frame limit are dropped because ShapeRun drives the frames itself.
  o.script.clear();
  o.screenshot.clear();
  o.frames = 0;
  // A fixed seed unless one was given, so random choices start alike at each shape.
  o.seed = given.seed ? given.seed : std::optional<uint32_t>(1);
  o.logLevel = std::max(given.logLevel, LogLevel::Warning);
  return o;
}

/// Texts are measured with the fonts and at the scale the screen draws them: a headless run
/// makes its drawing surface on first use.
bool StartDrawing(App& app, std::string* error) {
  auto* render = app.runtime().GetSystem<RenderSystem>();
  if (!render) {
    *error = "no renderer to measure texts with";
    return false;
  }
  try {
    // Called only for its effect of creating the surface; this must come before the first probe,
    // which takes its text measurer from there.
    render->graphics();
  } catch (const std::exception& e) {
    *error = std::string("no surface to measure texts on: ") + e.what();
    return false;
  }
  return true;
}

/// Runs the scenes at one shape; 0, or the exit status with the reason written.
int CheckShape(const AppOptions& given, Shape shape, const std::vector<std::string>& scenes,
               Findings& findings, size_t& states, std::ostream& out, std::ostream& err) {
  std::string why;
  // A fresh preference store for each shape, so no run sees another's progress.
  const fs::path data = MakeScratchFolder("swatfall-layout-", &why);
  if (data.empty()) {
    err << "swatfall: " << why << "\n";
    return 2;
  }
  int status = 0;
  {
    AppOptions o = OptionsFor(given, shape, data);
    // The app needs a scene to start with. ShapeRun loads this one again, this time after the
    // scene entries have run.
    o.scene = scenes.front();
    App app(std::move(o), out, err);
    status = app.Start();
    if (status == 0 && !StartDrawing(app, &why)) {
      err << "swatfall: --check-layout at " << ShapeName(shape) << ": " << why << "\n";
      status = 2;
    }
    if (status == 0) {
      ShapeRun run(app, shape, findings);
      for (const std::string& scene : scenes)
        if (!run.Check(scene, &why)) {
          err << "swatfall: --check-layout: " << why << "\n";
          status = 2;
          break;
        }
      states += run.states();
    }
  }
  // The app was destroyed at the end of the block above, so it no longer uses the folder. A failed
  // removal is ignored and leaves the status as it was.
  std::error_code ec;
  fs::remove_all(data, ec);
  return status;
}

void Report(const Findings& findings, std::ostream& err) {
  for (const Finding& f : findings.list()) {
    // A line reads like "menu (first look) at 720x1280, 1080x1920: path: detail".
    err << f.scene << " (" << f.state << ") at ";
    for (size_t i = 0; i < f.shapes.size(); ++i) err << (i ? ", " : "") << f.shapes[i];
    err << ": " << f.path << ": " << f.detail << "\n";
  }
}

}  // namespace

void AddStateSource(StateSource source) { Sources().push_back(std::move(source)); }
void SetFrontFinder(FrontFinder finder) { Front() = std::move(finder); }
void AddSceneEntry(SceneEntry entry) { Entries().push_back(std::move(entry)); }

const std::vector<Shape>& Shapes() {
  static const std::vector<Shape> shapes = {{720, 1280},  {1080, 1920}, {1080, 2400}, {1440, 3200},
                                            {1920, 1080}, {1536, 2048}, {2048, 1536}};
  return shapes;
}

int Run(const AppOptions& options, std::ostream& out, std::ostream& err) {
  std::error_code ec;
  if (!fs::is_directory(options.content, ec)) {
    err << "swatfall: no content folder at \"" << options.content.string() << "\"\n";
    return 2;
  }
  std::vector<std::string> scenes =
      options.sceneChosen ? std::vector<std::string>{options.scene} : SceneNames(options.content);
  if (scenes.empty()) {
    err << "swatfall: no scenes in \"" << (options.content / "scenes").string() << "\"\n";
    return 2;
  }
  const std::vector<Shape> shapes =
      options.sizeChosen ? std::vector<Shape>{{options.width, options.height}} : Shapes();
  Findings findings;
  size_t states = 0;
  // A shape that cannot be run ends the whole check with its status, before any findings are
  // printed. Layout faults do not stop the loop, so one run lists them for all shapes.
  for (const Shape& shape : shapes)
    if (int status = CheckShape(options, shape, scenes, findings, states, out, err); status != 0)
      return status;
  if (!findings.list().empty()) {
    Report(findings, err);
    err << "swatfall: " << findings.list().size() << " layout fault"
        << (findings.list().size() == 1 ? "" : "s") << " in \"" << options.content.string() << "\"\n";
    return 2;
  }
  // The count was summed over all shapes, so dividing gives the states of one pass: 84 over 7
  // shapes prints 12.
  out << "layout OK: " << scenes.size() << " scene" << (scenes.size() == 1 ? "" : "s") << " in "
      << states / shapes.size() << " screen states, at " << shapes.size() << " shape"
      << (shapes.size() == 1 ? "" : "s") << "\n";
  return 0;
}

}  // namespace Engine::LayoutCheck
