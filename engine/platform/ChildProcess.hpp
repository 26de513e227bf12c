#pragma once
// Runs another program to its end and collects what it wrote: the desktop tools (the balance
// report) use it to play many levels side by side, one headless game per process.
#include <filesystem>
#include <string>
#include <vector>

namespace Engine {

struct ChildResult {
  /// The exit status, or -1 when the program could not start or was killed by a signal.
  int status = -1;
  std::string out;
  std::string err;
  /// Why the program did not run to an exit status; empty when it did.
  std::string failure;
};

/// Starts `program` with `args` (no shell, so no argument is ever read as a command), waits for
/// it and returns its status and both output streams. Blocks the calling thread only, so a tool
/// may run several at once from worker threads. A program asked to end (Termination) passes
/// SIGTERM on to the child and returns once it has ended. Not available on the web build.
ChildResult RunChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args);

/// The running program's own executable file; empty when the platform cannot tell.
std::filesystem::path CurrentExecutable();

}  // namespace Engine
