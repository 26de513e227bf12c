#pragma once
// Runs the real swatfall executable for the acceptance tests: no shell, both streams captured
// into files of `io`, the JSON event lines parsed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/driver/DriverTestSupport.hpp"
#include "support/TestPaths.hpp"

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

/// Starts the game with `args` (its own name is added in front), both streams going to
/// `io`/out and `io`/err, with `env` ("NAME=value") added to this process's environment; the
/// process id, or -1 with the reason in `why`.
inline pid_t Spawn(const fs::path& io, const std::vector<std::string>& args,
                   const std::vector<std::string>& env, std::string* why) {
  std::string outFile = (io / "out").string(), errFile = (io / "err").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> all{TestPaths::Game()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> vars(env);
  for (char** e = environ; *e; ++e) vars.emplace_back(*e);
  std::vector<char*> envp;
  for (auto& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, TestPaths::Game(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc == 0) return pid;
  *why = std::string("cannot start ") + TestPaths::Game() + ": " + std::strerror(rc);
  return -1;
}

/// Runs the game with `args` to its end.
inline RunResult Run(const fs::path& io, const std::vector<std::string>& args) {
  RunResult r;
  const pid_t pid = Spawn(io, args, {}, &r.err);
  if (pid < 0) return r;
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = Slurp(io / "out");
  r.err = Slurp(io / "err");
  if (WIFSIGNALED(status)) r.err += "\nkilled by signal " + std::to_string(WTERMSIG(status));
  r.events = DriverTestSupport::ParseLines(r.out);
  return r;
}

/// A swatfall started in the background (see Spawn), killed if it still runs at the end.
struct Background {
  pid_t pid = -1;
  fs::path io;
  std::string failure;

  Background(const fs::path& ioFolder, const std::vector<std::string>& args,
             const std::vector<std::string>& env = {})
      : io(ioFolder) {
    pid = Spawn(io, args, env, &failure);
  }
  ~Background() {
    if (pid > 0 && ::waitpid(pid, nullptr, WNOHANG) == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
  Background(const Background&) = delete;
  Background& operator=(const Background&) = delete;

  std::string err() const { return Slurp(io / "err"); }
  std::string out() const { return Slurp(io / "out"); }
  /// Waits until the error stream holds `text`; false after `seconds`.
  bool WaitForErr(const std::string& text, double seconds) const {
    for (double waited = 0.0; waited < seconds; waited += 0.05) {
      if (err().find(text) != std::string::npos) return true;
      ::usleep(50000);
    }
    return false;
  }
  /// The raw wait status once the process has ended; -1 if it is still running after `seconds`.
  int WaitForEnd(double seconds) {
    for (double waited = 0.0; waited < seconds; waited += 0.02) {
      int status = 0;
      if (::waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return status;
      }
      ::usleep(20000);
    }
    return -1;
  }
};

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
