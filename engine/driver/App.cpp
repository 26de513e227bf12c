#include "engine/driver/App.hpp"

#include <SDL.h>

#include <cstdlib>
#include <iostream>

#include "engine/audio/AudioClip.hpp"
#include "engine/content/AssetDatabase.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/driver/AppModules.hpp"
#include "engine/driver/CommandLine.hpp"
#include "engine/driver/ContentWatch.hpp"
#include "engine/driver/Driver.hpp"
#include "engine/driver/FrameLog.hpp"
#include "engine/driver/LayoutCheck.hpp"
#include "engine/driver/ScriptRunner.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/FileWatcher.hpp"
#include "engine/platform/Handheld.hpp"
#include "engine/platform/Host.hpp"
#include "engine/platform/Input.hpp"
#include "engine/platform/Random.hpp"
#include "engine/platform/RealClock.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/platform/StoreNotice.hpp"
#include "engine/platform/Termination.hpp"
#include "engine/render/Window.hpp"
#include "engine/time/Time.hpp"
#include "engine/ui/StoreNoticeView.hpp"

namespace Engine {

namespace fs = std::filesystem;

namespace {

constexpr int kMinimisedWaitMs = 250;
// A windowed script runs on real frames of varying length, so the driver is given this fixed
// length instead.
constexpr double kNominalFrameSeconds = 1.0 / 60.0;

// A static inside the function is built on first use, so a static initialiser in another source
// file can register here whatever order the files are initialised in. The two lists below work the
// same way.
std::vector<OptionSpec>& Options() {
  static std::vector<OptionSpec> options;
  return options;
}

std::vector<App::StartHook>& StartHooks() {
  static std::vector<App::StartHook> hooks;
  return hooks;
}

std::vector<std::pair<std::string, App::Command>>& Commands() {
  static std::vector<std::pair<std::string, App::Command>> commands;
  return commands;
}

}  // namespace

// This only ties a name to a function. The option must also be registered through RegisterOption,
// because RunApp looks for it among the registered options that were given.
void App::AddCommand(std::string option, Command command) {
  Commands().emplace_back(std::move(option), std::move(command));
}

void App::RegisterOption(OptionSpec option) { Options().push_back(std::move(option)); }
const std::vector<OptionSpec>& App::registeredOptions() { return Options(); }
void App::AddStartHook(StartHook hook) { StartHooks().push_back(std::move(hook)); }

// Nothing is started here; the current stderr log level is noted so that the destructor can put it
// back. The two streams are held by reference and must outlive the app.
App::App(AppOptions options, std::ostream& out, std::ostream& err)
    : options_(std::move(options)), out_(out), err_(err), previousStderrLevel_(Log::stderrLevel()) {}

App::~App() {
  // The driver listens to the runtime; the runtime's objects may still use prefs and SDL; the
  // window must let go of the render system's graphics before they go.
  StoreNotice::SetDisplay(nullptr);
  driver_.reset();
  watch_.reset();
  if (window_) window_->AttachGraphics(nullptr);
  runtime_.reset();
  // A start that never showed a frame leaves nothing held for the next app of the process.
  AudioClip::ReleaseSyntheses();
  window_.reset();
  Log::SetStderrLevel(previousStderrLevel_);
  if (PlayerPrefs::store() == &prefs_) PlayerPrefs::SetStore(nullptr);
  Application::SetPlaying(false);
  Application::SetOpenURLEnabled(true);
  if (sdlStarted_) {
    Handheld::ShutdownHaptics();
    SDL_Quit();
  }
}

int App::Fail(const std::string& reason) {
  err_ << "swatfall: " << reason << "\n";
  return 2;
}

int App::Start() {
  Log::SetStderrLevel(options_.logLevel);
  std::error_code ec;
  if (!fs::is_directory(options_.content, ec))
    return Fail("no content folder at \"" + options_.content.string() + "\"");
  std::string why;
  if (!options_.script.empty()) {
    auto script = Script::Load(options_.script, &why);
    if (!script) return Fail(why);
    script_ = std::make_unique<Script>(std::move(*script));
  }
  if (!StartPlatform(&why)) return Fail(why);
  runtime_ = std::make_unique<Runtime>(options_.content);
  runtime_->assets().SetFullChecks(true);
  if (script_) {
    // Made before the systems and the first scene, so their log lines and the load are traced.
    double frame = options_.headless ? options_.frameTime : kNominalFrameSeconds;
    driver_ = std::make_unique<Driver>(
        *runtime_, out_, [this] { return Frame(); }, frame);
    driver_->SetScreenshotHandler(
        [this](const std::string& f, std::string* e) { return SaveScreenshot(f, e); });
  }
  if (!AddSystems(&why)) return Fail(why);
  FrameLog::Watch(*runtime_);
  if (!LoadFirstScene(&why) || !RunStartHooks(&why)) return Fail(why);
  if (options_.watch) StartWatching();
  return 0;
}

void App::StartWatching() {
  auto watcher = std::make_unique<FileWatcher>(options_.content);
  if (!watcher->watching()) {
    Log::Warning("--watch: this platform cannot watch files; the content is read once");
    return;
  }
  Log::Info("watching \"" + options_.content.string() + "\" for changes (" +
            (watcher->notified() ? "notified" : "by modification times") + ")");
  watch_ = std::make_unique<ContentWatch>(*runtime_, options_.content, std::move(watcher));
}

// May stop half way; whatever was set up by then is left for the destructor to undo.
bool App::StartPlatform(std::string* error) {
  if (options_.headless) {
    // Environment variables beat plain hints; a headless run must never find a display.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
    // Sound goes nowhere, unless the run captures it to a file (SDL's disk driver).
    const char* audio = std::getenv("SDL_AUDIODRIVER");
    if (!audio || std::string_view(audio) != "disk")
      SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    *error = std::string("cannot start SDL video (") + SDL_GetError() + ")" +
             (options_.headless ? "" : "; try --headless");
    return false;
  }
  // Set at once, so that SDL is also closed when one of the later steps fails.
  sdlStarted_ = true;
  if (!prefs_.Open(options_.dataDir)) {
    *error = "cannot keep preferences in \"" + options_.dataDir.string() + "\" (see the log above)";
    return false;
  }
  PlayerPrefs::SetStore(&prefs_);
  Application::SetDataPaths(options_.dataDir, options_.content);
  Application::SetPlaying(true);
  // A quit request left over in the process-wide state would make the very first Frame return
  // false.
  Application::ResetQuit();
  Application::SetOpenURLEnabled(!options_.headless);
  // A seed from the command line wins. Without one, a headless run takes the fixed default and so
  // repeats itself, while a windowed run takes the low 32 bits of the performance counter and
  // differs each time.
  Random::InitState(options_.seed       ? *options_.seed
                    : options_.headless ? Random::kDefaultSeed
                                        : static_cast<uint32_t>(SDL_GetPerformanceCounter()));
  if (options_.headless) {
    Screen::SetSize(options_.width, options_.height);
    clock_ = std::make_unique<VirtualClock>(options_.frameTime);
    return true;
  }
  // Haptics are optional: if SDL cannot start them the run simply goes on without.
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0) Handheld::InitHaptics();
  window_ = Window::Create(Window::Options{}, error);
  if (!window_) return false;
  window_->SetBackgroundCallback([this] { SavePrefs(); });
  // A page learns of the background from the browser instead: a tab switch.
  Host::SetVisibilityHandlers([this] { GoToBackground(); }, [this] { ReturnFromBackground(); });
  Screen::ApplySleepTimeout();
  clock_ = std::make_unique<RealClock>();
  return true;
}

bool App::AddSystems(std::string* error) {
  AppModules::AddUiInput(*this);
  AppModules::AddPhysics(*this);
  AppModules::AddAnimation(*this);
  AppModules::AddAudio(*this);
  if (!AppModules::AddRender(*this, error)) return false;
  // Before the first scene, so its objects find the ad services from Awake on.
  AppModules::AddHouseAds(*this);
  // A store that cannot keep progress (found at Open, or at any save from now on) says so.
  StoreNotice::SetDisplay([this](const std::string& message) { StoreNoticeView::Show(*runtime_, message); });
  return true;
}

bool App::LoadFirstScene(std::string* error) {
  const std::string& name = options_.scene;
  if (!runtime_->SceneExists(name)) {
    *error = "no scene \"" + name + "\" in \"" + (options_.content / "scenes").string() + "\"";
    return false;
  }
  // The loader logs every fault (file and pointer); the reason line repeats the first one.
  std::string first;
  int faults = 0;
  // The sink refers to locals of this function, so it is removed straight after the load. Only
  // errors count, not warnings.
  int sink = Log::AddSink([&](LogLevel level, std::string_view message) {
    if (level != LogLevel::Error) return;
    if (faults++ == 0) first = message;
  });
  bool loaded = runtime_->LoadSceneNow(name);
  Log::RemoveSink(sink);
  if (loaded) return true;
  *error = "scene \"" + name + "\" cannot be loaded: " + first;
  // With three errors the reason ends in "(and 2 more above)".
  if (faults > 1) *error += " (and " + std::to_string(faults - 1) + " more above)";
  return false;
}

bool App::RunStartHooks(std::string* error) {
  for (const StartHook& hook : StartHooks())
    if (!hook(*this, error)) return false;
  return true;
}

bool App::Frame() {
  if (Application::quitRequested() || Termination::requested()) return false;
  if (watch_) watch_->Poll();
  FrameLog::FrameBegins(runtime_->activeScene().name());
  if (window_) {
    // Closing the window asks the application to quit.
    window_->PumpEvents(runtime_->input());
    if (window_->minimized()) WaitWhileMinimised();
    if (Application::quitRequested()) return false;
  }
  const double seconds = clock_->NextFrameSeconds();
  runtime_->Frame(seconds);
  FrameLog::FrameEnds(*runtime_);
  if (!window_ && options_.realtime) PaceToWallClock(seconds);
  return !Application::quitRequested() && !Termination::requested();
}

// Sleeps off the lead that game time has over real time since the first call. Totals are compared,
// not single frames, so the part lost in cutting to whole milliseconds carries over: after 60
// frames of 1/60 s with 0.9 s gone by, it sleeps about 100 ms. A run that is behind does not sleep
// until it has caught up.
void App::PaceToWallClock(double frameSeconds) {
  const Uint64 freq = SDL_GetPerformanceFrequency();
  const Uint64 now = SDL_GetPerformanceCounter();
  if (paceStart_ == 0) paceStart_ = now;
  pacedSeconds_ += frameSeconds;
  const double ahead = pacedSeconds_ - static_cast<double>(now - paceStart_) / static_cast<double>(freq);
  if (ahead > 0.0) SDL_Delay(static_cast<Uint32>(ahead * 1000.0));
}

void App::WaitWhileMinimised() {
  // A minimised desktop window is the phone's background: save now, hold the sound, and let no
  // game time pass until it comes back.
  GoToBackground();
  // A quit request also ends the wait, and Frame tests for it again right afterwards.
  while (window_->minimized() && !Application::quitRequested())
    window_->PumpEvents(runtime_->input(), kMinimisedWaitMs);
  ReturnFromBackground();
}

void App::ReturnFromBackground() {
  AppModules::PauseAudio(*this, false);
  // The time away is not game time.
  clock_ = std::make_unique<RealClock>();
}

void App::GoToBackground() {
  SavePrefs();
  AppModules::PauseAudio(*this, true);
}

int App::Run() {
  int status = 0;
  // A script takes precedence over a frame count. The driver is made only when a script was
  // loaded, so script_ is set here.
  if (driver_) {
    ScriptOutcome outcome = RunScript(*driver_, *script_);
    if (outcome.exitStatus != 0)
      err_ << "swatfall: " << options_.script.string() << ": " << outcome.message << "\n";
    status = outcome.exitStatus;
  } else if (options_.frames > 0) {
    status = RunFrameCount(options_.frames);
  } else {
    // In a browser page this call does not return, so the save below is not reached there; going
    // to the background saves instead.
    Host::RunFrames([this] { return Frame(); });
  }
  SavePrefs();
  return status;
}

// A game that quits early still gets its screenshot, and only a screenshot that cannot be written
// gives status 1.
int App::RunFrameCount(int frames) {
  for (int i = 0; i < frames; ++i)
    if (!Frame()) break;
  if (options_.screenshot.empty()) return 0;
  std::string why;
  if (SaveScreenshot(options_.screenshot.string(), &why)) return 0;
  err_ << "swatfall: cannot write screenshot \"" << options_.screenshot.string() << "\": " << why << "\n";
  return 1;
}

bool App::SaveScreenshot(const std::string& file, std::string* error) {
  return AppModules::SaveScreenshot(*this, file, error);
}

void App::SavePrefs() {
  // The open test lets this be called even if the store could not be opened.
  if (prefs_.isOpen() && prefs_.dirty()) prefs_.Save();
}

int CheckContent(const fs::path& content, const std::string& firstScene, std::ostream& out,
                 std::ostream& err) {
  std::error_code ec;
  if (!fs::is_directory(content, ec)) {
    err << "swatfall: no content folder at \"" << content.string() << "\"\n";
    return 2;
  }
  Runtime runtime(content);
  ContentErrors errors = runtime.assets().CheckAll();
  // Content the game cannot start with is not OK, however little else it holds.
  if (!runtime.assets().SceneExists(firstScene))
    errors.push_back({"scenes/" + firstScene + ".json", "", "no such scene; the game starts with it"});
  for (const ContentError& e : errors) err << (e.file.empty() ? e.message : e.ToString()) << "\n";
  if (!errors.empty()) {
    err << "swatfall: " << errors.size() << " content error" << (errors.size() == 1 ? "" : "s") << " in \""
        << content.string() << "\"\n";
    return 2;
  }
  out << "content OK\n";
  return 0;
}

int RunApp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  CommandLine cl = ParseCommandLine(args, App::registeredOptions(), out, err);
  if (!cl.options) return cl.exitStatus;
  if (cl.options->checkContent) return CheckContent(cl.options->content, cl.options->scene, out, err);
  if (cl.options->checkLayout) return LayoutCheck::Run(*cl.options, out, err);
  for (const auto& [option, command] : Commands())
    if (cl.options->Has(option)) return command(*cl.options, out, err);
  // On the heap: in a browser page Run hands the frame loop to the browser and this call
  // unwinds without returning, while the app goes on being used.
  auto app = std::make_unique<App>(std::move(*cl.options), out, err);
  if (int status = app->Start(); status != 0) return status;
  return app->Run();
}

int RunApp(int argc, char** argv) {
  // Before SDL starts, which then leaves these signals to us.
  Termination::Install();
  std::vector<std::string> args(argv, argv + argc);
  int status = 1;
  try {
    status = RunApp(args, std::cout, std::cerr);
  } catch (const std::exception& e) {
    std::cerr << "swatfall: internal error: " << e.what() << "\n";
  }
  if (const int signal = Termination::requestedBy()) {
    std::cerr << "swatfall: stopped by " << Termination::NameOf(signal) << std::endl;
    std::cout.flush();
    return Termination::EndAsAsked();
  }
  return status;
}

}  // namespace Engine
