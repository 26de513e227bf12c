#pragma once
// Runs the app in-process on the driver's test scene and collects what it printed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/driver/App.hpp"
#include "engine/driver/CommandLine.hpp"
#include "support/TestPaths.hpp"

namespace DriverTestSupport {

namespace fs = std::filesystem;
using json = nlohmann::json;

/// A fresh folder under the test temp dir, removed with the object.
struct TempDir {
  fs::path path;
  explicit TempDir(const std::string& tag) {
    static int counter = 0;
    path = fs::path(testing::TempDir()) /
           ("swatfall_driver_" + tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  fs::path Write(const std::string& name, const std::string& text) const {
    fs::path p = path / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p) << text;
    return p;
  }
};

struct RunResult {
  int status = -1;
  std::string out, err;
  std::vector<json> events;

  /// The events named `name`, in order.
  std::vector<json> Named(const std::string& name) const {
    std::vector<json> found;
    for (const auto& e : events)
      if (e.value("event", "") == name) found.push_back(e);
    return found;
  }
  /// The log events whose message starts with `prefix`.
  std::vector<json> Logs(const std::string& prefix) const {
    std::vector<json> found;
    for (const auto& e : Named("log"))
      if (e["message"].get<std::string>().rfind(prefix, 0) == 0) found.push_back(e);
    return found;
  }
};

/// The JSON lines of `text` (other lines, such as --version's, are skipped).
inline std::vector<json> ParseLines(const std::string& text) {
  std::vector<json> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    json j = json::parse(line, nullptr, false);
    if (!j.is_discarded()) out.push_back(std::move(j));
  }
  return out;
}

inline std::string TestContent() { return std::string(TestPaths::Data()) + "/content"; }

/// Runs the app in this process with the command line `args` (the program name first) and
/// `options` besides the built-in ones; `setup` runs once the first scene is loaded, before the
/// first frame.
inline RunResult RunArgsInProcess(const std::vector<std::string>& args,
                                  const std::function<void(Engine::App&)>& setup = {},
                                  const std::vector<Engine::OptionSpec>& options = {}) {
  std::ostringstream out, err;
  RunResult r;
  Engine::CommandLine cl = Engine::ParseCommandLine(args, options, out, err);
  if (!cl.options) {
    r.status = cl.exitStatus;
  } else {
    Engine::App app(std::move(*cl.options), out, err);
    r.status = app.Start();
    if (r.status == 0) {
      if (setup) setup(app);
      r.status = app.Run();
    }
  }
  r.out = out.str();
  r.err = err.str();
  r.events = ParseLines(r.out);
  return r;
}

/// Runs `script` on the DriverTest scene in this process; `setup` runs once the scene is
/// loaded, before the first frame.
inline RunResult RunScriptInProcess(const std::string& script,
                                    const std::function<void(Engine::App&)>& setup = {},
                                    std::vector<std::string> extraArgs = {}) {
  TempDir dir("run");
  fs::path file = dir.Write("script.json", script);
  std::vector<std::string> args{"swatfall", "--headless", "--content",  TestContent(),
                                "--scene",  "DriverTest", "--data-dir", (dir.path / "data").string(),
                                "--script", file.string()};
  args.insert(args.end(), extraArgs.begin(), extraArgs.end());
  return RunArgsInProcess(args, setup);
}

}  // namespace DriverTestSupport
