#pragma once
// A request from outside to end the program (SIGTERM from a service manager or a test harness,
// SIGINT from Ctrl-C): the frame loop ends after the frame under way, the store is saved, and the
// process then ends as that signal would have ended it, so whoever started it sees a terminated
// run. A frame that never ends cannot see the request: a second signal, or the grace time
// running out, ends the process at once. Programs only; a page has no signals.
#include <cstdint>

namespace Engine::Termination {

/// Seconds a requested end may take before the process is ended without cleaning up.
constexpr unsigned kGraceSeconds = 5;

/// Catches SIGTERM and SIGINT for the whole process. Call once, early, from the main thread.
void Install();
/// The signal that asked the program to end, or 0. Safe from any thread.
int requestedBy();
inline bool requested() { return requestedBy() != 0; }
/// A descriptor that turns readable once an end was asked for and stays so, for waits that
/// must wake up (poll it next to their own descriptors); -1 without Install.
int wakeDescriptor();
/// Ends the process by the signal that asked for it, after the caller cleaned up. Returns
/// (with the shell's status for that signal, 128 + its number) only where the signal cannot be
/// raised again; returns 0 when no end was asked for.
int EndAsAsked();

/// "SIGTERM", "SIGINT", or "another signal".
const char* NameOf(int signal);

/// For tests: acts as if `signal` had arrived (0 forgets it).
void SimulateForTest(int signal);

}  // namespace Engine::Termination
