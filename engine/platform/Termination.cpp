/*
 * Turns the first SIGTERM or SIGINT into a stored signal number and a byte in a pipe, so the
 * program can either check for a request or wait on it, and later finish through EndAsAsked. An
 * alarm started by the handler limits the time between the two. Under Emscripten nothing is caught
 * and EndAsAsked returns 0.
 */
#include "engine/platform/Termination.hpp"

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#endif

#include <atomic>

namespace Engine::Termination {

namespace {
std::atomic<int> asked{0};
int wakeRead = -1;
#ifndef __EMSCRIPTEN__
int wakeWrite = -1;
#endif
static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free flag");
}  // namespace

#ifdef __EMSCRIPTEN__

void Install() {}
int EndAsAsked() { return 0; }

#else

namespace {

// A signal is blocked while its own handler runs, so the raise may stay pending; _exit then ends
// the process, with 143 for SIGTERM (128 + 15).
void EndNow(int signal) {
  ::signal(signal, SIG_DFL);
  ::raise(signal);
  ::_exit(128 + signal);
}

// Only async-signal-safe calls from here on.
void OnSignal(int signal) {
  int expected = 0;
  if (!asked.compare_exchange_strong(expected, signal)) EndNow(signal);  // asked twice: at once
  if (wakeWrite >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeWrite, &byte, 1);
  }
  ::alarm(kGraceSeconds);
}

void OnGraceOver(int) { EndNow(asked.load() != 0 ? asked.load() : SIGTERM); }

}  // namespace

void Install() {
  if (wakeRead < 0) {
    int fds[2];
    // Non-blocking, so the handler's write cannot stall on a full pipe and the test drain can stop
    // at an empty one.
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
      wakeRead = fds[0];
      wakeWrite = fds[1];
    }
  }
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  // Blocking calls return with EINTR instead of waiting on, so a wait notices the request.
  action.sa_flags = 0;
  action.sa_handler = OnSignal;
  for (int signal : {SIGTERM, SIGINT}) {
    // One the starter chose to ignore (a background job of a script ignores Ctrl-C) stays so.
    struct sigaction before {};
    if (::sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
  action.sa_handler = OnGraceOver;
  ::sigaction(SIGALRM, &action, nullptr);
}

int EndAsAsked() {
  const int signal = asked.load();
  if (signal == 0) return 0;
  ::alarm(0);
  ::signal(signal, SIG_DFL);
  // A blocked signal would only stay pending after the raise, so it is unblocked first.
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
  ::raise(signal);
  return 128 + signal;
}

#endif

const char* NameOf(int signal) {
#ifdef __EMSCRIPTEN__
  (void)signal;
  return "a signal";
#else
  return signal == SIGTERM ? "SIGTERM" : signal == SIGINT ? "SIGINT" : "another signal";
#endif
}

int requestedBy() { return asked.load(); }
int wakeDescriptor() { return wakeRead; }

void SimulateForTest(int signal) {
  asked.store(signal);
#ifndef __EMSCRIPTEN__
  char byte = 1;
  if (signal != 0 && wakeWrite >= 0) [[maybe_unused]]
    const ssize_t n = ::write(wakeWrite, &byte, 1);
  // Forgetting the request also empties the pipe, or the descriptor would stay readable.
  while (signal == 0 && wakeRead >= 0 && ::read(wakeRead, &byte, 1) == 1) {
  }
#endif
}

}  // namespace Engine::Termination
