#include "engine/platform/ChildProcess.hpp"

#ifndef __EMSCRIPTEN__
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "engine/platform/Termination.hpp"

extern char** environ;
#endif

namespace Engine {

#ifdef __EMSCRIPTEN__

ChildResult RunChildProcess(const std::filesystem::path& program, const std::vector<std::string>&) {
  ChildResult r;
  r.failure = "cannot start " + program.string() + ": the web build has no child processes";
  return r;
}

std::filesystem::path CurrentExecutable() { return {}; }

#else

namespace {

/// Both ends of a pipe, closed when it goes out of scope.
struct Pipe {
  // Index 0 is the reading end and 1 the writing end; -1 marks an end that is not open, so
  // CloseEnd and the destructor never close a descriptor twice.
  int fd[2] = {-1, -1};
  ~Pipe() {
    for (int f : fd)
      if (f >= 0) ::close(f);
  }
  bool Open() { return ::pipe(fd) == 0; }
  void CloseEnd(int end) {
    if (fd[end] >= 0) ::close(fd[end]);
    fd[end] = -1;
  }
};

/// Reads both pipes until the child has closed them, so neither can fill up and stall it. When
/// this program is asked to end, the child is asked too, and its last words are still read.
void Drain(pid_t pid, Pipe& out, Pipe& err, ChildResult& r) {
  Pipe* pipes[2] = {&out, &err};
  std::string* sinks[2] = {&r.out, &r.err};
  char buffer[4096];
  bool passedOn = false;
  for (;;) {
    if (!passedOn && Termination::requested()) {
      ::kill(pid, SIGTERM);
      passedOn = true;
    }
    pollfd fds[3];
    int count = 0, which[2];
    for (int i = 0; i < 2; ++i)
      if (pipes[i]->fd[0] >= 0) {
        fds[count] = {pipes[i]->fd[0], POLLIN, 0};
        which[count++] = i;
      }
    if (count == 0) return;
    const int open = count;
    const int wake = Termination::wakeDescriptor();
    if (wake >= 0 && !passedOn) fds[count++] = {wake, POLLIN, 0};
    if (::poll(fds, static_cast<nfds_t>(count), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    for (int k = 0; k < open; ++k) {
      if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = ::read(fds[k].fd, buffer, sizeof buffer);
      if (n > 0)
        sinks[which[k]]->append(buffer, static_cast<size_t>(n));
      else if (n == 0 || errno != EINTR)
        pipes[which[k]]->CloseEnd(0);
    }
  }
}

}  // namespace

ChildResult RunChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args) {
  ChildResult r;
  Pipe out, err;
  if (!out.Open() || !err.Open()) {
    r.failure =
        "cannot start " + program.string() + ": no pipe (" + std::system_category().message(errno) + ")";
    return r;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out.fd[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err.fd[1], 2);
  posix_spawn_file_actions_addclose(&actions, out.fd[0]);
  posix_spawn_file_actions_addclose(&actions, err.fd[0]);
  // The child starts with the default signal handling, whatever the tool set for itself.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);

  std::vector<std::string> all{program.string()};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (rc != 0) {
    r.failure = "cannot start " + program.string() + ": " + std::system_category().message(rc);
    return r;
  }
  // Our copies of the writing ends must go, or the pipes never report their end.
  out.CloseEnd(1);
  err.CloseEnd(1);
  Drain(pid, out, err, r);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) {
      r.failure = program.string() + ": lost track of the process";
      return r;
    }
  if (WIFEXITED(status))
    r.status = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    r.failure = program.string() + " was killed by signal " + std::to_string(WTERMSIG(status));
  return r;
}

std::filesystem::path CurrentExecutable() {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : self;
}

#endif

}  // namespace Engine
