#pragma once
// Runs the real swatfall executable for the acceptance tests: no shell, both streams captured
// into files of `io`, the JSON event lines parsed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/driver/DriverTestSupport.hpp"

extern char** environ;

namespace GameProcess {

using DriverTestSupport::RunResult;
namespace fs = std::filesystem;

inline std::string Slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

/// Runs SWATFALL_EXE with `args` (the executable's own name is added in front).
inline RunResult Run(const fs::path& io, const std::vector<std::string>& args) {
  std::string outFile = (io / "out").string(), errFile = (io / "err").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> all{SWATFALL_EXE};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  RunResult r;
  int rc = posix_spawn(&pid, SWATFALL_EXE, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    r.err = std::string("cannot start ") + SWATFALL_EXE + ": " + std::strerror(rc);
    return r;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = Slurp(outFile);
  r.err = Slurp(errFile);
  if (WIFSIGNALED(status)) r.err += "\nkilled by signal " + std::to_string(WTERMSIG(status));
  r.events = DriverTestSupport::ParseLines(r.out);
  return r;
}

/// Field `name` of component `type` in the `n`th dump of `path`; null (and a failure) when the
/// dump, the component or the field is missing.
inline nlohmann::json Field(const RunResult& r, const std::string& path, const std::string& type, size_t n,
                            const std::string& name) {
  for (const auto& e : r.Named("dump")) {
    if (e["path"] != path) continue;
    if (n-- != 0) continue;
    for (const auto& c : e["components"])
      if (c["type"] == type && c["fields"].contains(name)) return c["fields"][name];
  }
  ADD_FAILURE() << "no " << type << "." << name << " in that dump of " << path;
  return nullptr;
}

}  // namespace GameProcess
