/*
 * Holds the application's process-wide state (play and quit flags, data folders, address
 * observers) in one static object and opens web addresses outside the program. An address passes a
 * check first, then goes to the observers, and then to an opener chosen at compile time for the
 * platform, unless opening is switched off. The data folders are empty until SetDataPaths is
 * called. The state has no lock, so its callers should share one thread.
 */
#include "engine/platform/Application.hpp"

#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#ifdef __ANDROID__
#include <SDL.h>
#endif

#include "engine/platform/Host.hpp"
#include "engine/platform/Log.hpp"

#ifndef SWATFALL_VERSION
// Used when the build does not define a version itself.
#define SWATFALL_VERSION "0.0.0-dev"
#endif

// POSIX leaves this declaration to the program; the spawned opener gets the same environment
// through it.
extern char** environ;

namespace Engine {

namespace {

struct URLObserver {
  int id;
  std::function<void(const std::string&)> call;
};

struct AppState {
  bool playing = false;
  bool quit = false;
  bool openURLEnabled = true;
  std::filesystem::path persistent;
  std::filesystem::path content;
  std::vector<URLObserver> urlObservers;
  int nextObserverId = 1;
};

// Built on the first call, so it is ready even for code that runs while other static objects are
// being initialised.
AppState& State() {
  static AppState state;
  return state;
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

// Empty when the address may be opened, else why not.
std::string RefusalReason(std::string_view url) {
  size_t schemeLength = 0;
  if (StartsWithIgnoreCase(url, "https://")) {
    schemeLength = 8;
  } else if (StartsWithIgnoreCase(url, "http://")) {
    schemeLength = 7;
  } else {
    return "only http:// and https:// addresses are opened";
  }
  if (url.size() == schemeLength) return "it has no host";
  for (char c : url) {
    // Where char is signed, bytes from 0x80 up are negative and would be reported as control
    // characters without this cast.
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= 0x20 || byte == 0x7F) return "it contains a space or control character";
    if (byte >= 0x80) return "it contains non-ASCII bytes (percent-encode them)";
  }
  return {};
}

// For log lines: the address with unprintable bytes shown as \xNN.
std::string Printable(std::string_view text) {
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // The backslash is escaped too, so that a literal "\x0A" in the address looks different in the
    // log from a real line feed.
    if (byte < 0x20 || byte >= 0x7F || c == '\\') {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    } else {
      out += c;
    }
  }
  return out;
}

void NotifyURLObservers(const std::string& url) {
  // Walk a copy of the ids so an observer may add or remove observers.
  std::vector<int> ids;
  for (const URLObserver& o : State().urlObservers) ids.push_back(o.id);
  for (int id : ids) {
    auto& list = State().urlObservers;
    // Looked up afresh for each id: an observer removed by an earlier one is skipped, and one
    // added during the walk waits for the next address.
    auto it = std::find_if(list.begin(), list.end(), [id](const URLObserver& o) { return o.id == id; });
    if (it == list.end()) continue;
    // Calls a copy, because an observer that removes itself would otherwise destroy the function
    // while it runs.
    auto call = it->call;
    call(url);
  }
}

#if defined(__EMSCRIPTEN__)
bool SpawnOpener(const std::string& url) {
  if (Host::OpenInNewTab(url)) return true;
  Log::Warning("Application: the browser did not open a tab for " + url);
  return false;
}
#elif !defined(__ANDROID__)
// Starts xdg-open with the address as its only argument. A detached thread reaps the child so
// neither a zombie nor a blocking wait is left on the frame loop.
bool SpawnOpener(const std::string& url) {
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // A child inherits the signal mask and any ignored signals, even through exec. It therefore
  // starts with nothing blocked and with SIGPIPE and SIGCHLD at their defaults.
  sigset_t none, defaults;
  sigemptyset(&none);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGCHLD);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  // Without these flags the mask and the defaults set above are not applied.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  // argv needs writable characters, hence the local strings. The address is passed as one argument
  // with no command line to parse, so "&" or ";" in it needs no quoting.
  std::string program = "xdg-open";
  std::string argument = url;
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  // The error comes back as the return value, not in errno. Zero means only that a process was
  // started, not that a page opened.
  const int err = posix_spawnp(&pid, program.c_str(), nullptr, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  if (err != 0) {
    Log::Warning("Application: cannot start xdg-open for " + url + ": " +
                 std::system_category().message(err));
    return false;
  }
  // The thread outlives this call, so it takes the pid by value.
  std::thread([pid] {
    int status;
    // A signal can interrupt the wait before the child has ended; only then is it repeated.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}
#else
bool SpawnOpener(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::Warning("Application: cannot open " + url + ": " + SDL_GetError());
    return false;
  }
  return true;
}
#endif

// Takes HOME if it is an absolute path, else the user's entry in the password database, else
// returns an empty path. Android and browser builds do not call it.
[[maybe_unused]] std::filesystem::path HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry && entry->pw_dir && entry->pw_dir[0] == '/') {
    return entry->pw_dir;
  }
  return {};
}

}  // namespace

bool Application::isPlaying() { return State().playing; }
void Application::SetPlaying(bool playing) { State().playing = playing; }

void Application::Quit() {
  // A page cannot end: it leaves, as web games do.
  if (!Host::canQuit()) {
    Host::Leave();
    return;
  }
  // Only a request: the call returns, and the code after it still runs.
  State().quit = true;
}
bool Application::quitRequested() { return State().quit; }
void Application::ResetQuit() { State().quit = false; }

const std::filesystem::path& Application::persistentDataPath() { return State().persistent; }
const std::filesystem::path& Application::dataPath() { return State().content; }

void Application::SetDataPaths(std::filesystem::path persistent, std::filesystem::path content) {
  State().persistent = std::move(persistent);
  State().content = std::move(content);
}

std::filesystem::path Application::cacheDataPath() {
#ifdef __EMSCRIPTEN__
  // There is no cache folder in the browser build, so callers must expect an empty path; elsewhere
  // it is the persistent folder.
  return {};
#else
  return State().persistent;
#endif
}

std::filesystem::path Application::DefaultDataFolder() {
#if defined(__ANDROID__)
  if (const char* internal = SDL_AndroidGetInternalStoragePath()) return internal;
  return {};
#elif defined(__EMSCRIPTEN__)
  // Below the folder the page keeps in the browser's storage (web/page.js mounts it).
  return "/persist/swatfall";
#else
  // Relative values are to be ignored, as the XDG base directory rules say.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // An unset, empty or relative value falls through to the home folder: with HOME=/h the result
  // lies below /h/.local/share. Without a home folder the path is empty.
  if (xdg && xdg[0] == '/') return std::filesystem::path(xdg) / "swatfall";
  const std::filesystem::path home = HomeFolder();
  if (home.empty()) return {};
  return home / ".local" / "share" / "swatfall";
#endif
}

bool Application::isMobilePlatform() {
#ifdef __ANDROID__
  return true;
#else
  return false;
#endif
}

std::string Application::version() { return SWATFALL_VERSION; }

bool Application::OpenURL(std::string_view url) {
  const std::string reason = RefusalReason(url);
  if (!reason.empty()) {
    Log::Warning("Application: refused to open \"" + Printable(url) + "\": " + reason);
    return false;
  }
  const std::string address(url);
  // Observers hear of each accepted address, even while opening is switched off; that case then
  // returns true without starting anything. Refused addresses never reach them.
  NotifyURLObservers(address);
  if (!State().openURLEnabled) return true;
  return SpawnOpener(address);
}

void Application::SetOpenURLEnabled(bool enabled) { State().openURLEnabled = enabled; }
bool Application::openURLEnabled() { return State().openURLEnabled; }

int Application::AddURLObserver(std::function<void(const std::string&)> observer) {
  // Ids count up from 1 and are not handed out again on removal, so an old id cannot remove a
  // later observer.
  const int id = State().nextObserverId++;
  State().urlObservers.push_back({id, std::move(observer)});
  return id;
}

void Application::RemoveURLObserver(int id) {
  // An unknown id removes nothing.
  std::erase_if(State().urlObservers, [id](const URLObserver& o) { return o.id == id; });
}

}  // namespace Engine
