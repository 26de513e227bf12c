/*
 * Plays the planned runs on a pool of threads, one child process per run. RunBalance hands out run
 * indexes through an atomic counter, and PlayOne turns a start failure, a nonzero exit status or
 * the printed line into an outcome. Storing outcomes needs no lock, as no two threads get the same
 * index; the done count and the progress call share one.
 */
#include "game/balance/BalanceRunner.hpp"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

#include "engine/platform/ChildProcess.hpp"
#include "engine/platform/Termination.hpp"

namespace Swatfall::Game {

namespace {

std::string FirstLine(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  return line.size() > 300 ? line.substr(0, 300) + "..." : line;
}

BalanceOutcome PlayOne(const BalanceRun& run, size_t index, const BalanceRunnerSettings& settings) {
  namespace fs = std::filesystem;
  // The index gives each run its own folder. It is cleared beforehand so that leftovers cannot
  // give the game stored progress, and the error_code overload keeps a failed removal from
  // throwing in a worker thread.
  const fs::path data = settings.scratch / ("run" + std::to_string(index));
  std::error_code ec;
  fs::remove_all(data, ec);
  Engine::ChildResult child =
      Engine::RunChildProcess(settings.executable, BotArguments(run, settings.content, data));
  fs::remove_all(data, ec);
  if (!child.failure.empty()) {
    BalanceOutcome o;
    o.run = run;
    o.failure = child.failure + (child.err.empty() ? "" : ": " + FirstLine(child.err));
    return o;
  }
  if (child.status != 0) {
    BalanceOutcome o;
    o.run = run;
    o.failure = "exit status " + std::to_string(child.status) +
                (child.err.empty() ? "" : ": " + FirstLine(child.err));
    return o;
  }
  return ReadOutcome(run, child.out);
}

}  // namespace

std::vector<BalanceOutcome> RunBalance(const std::vector<BalanceRun>& runs,
                                       const BalanceRunnerSettings& settings,
                                       const BalanceProgress& progress) {
  // Sized up front, so threads can write their slots without the vector moving. After a stop
  // request, runs not started keep a default outcome with level 0 and no failure text.
  std::vector<BalanceOutcome> outcomes(runs.size());
  std::atomic<size_t> next{0};
  std::mutex reporting;
  size_t done = 0;
  auto work = [&] {
    // Asked to stop: the games under way end too (RunChildProcess passes it on), no new ones.
    for (size_t i = next++; i < runs.size() && !Engine::Termination::requested(); i = next++) {
      outcomes[i] = PlayOne(runs[i], i, settings);
      std::lock_guard<std::mutex> lock(reporting);
      ++done;
      if (progress) progress(done, runs.size(), outcomes[i]);
    }
  };
  // No more threads than runs, and at least one if there are runs: 3 runs with 8 jobs start 3
  // threads, and 0 jobs count as 1.
  const size_t workers = std::min(runs.size(), static_cast<size_t>(std::max(1, settings.jobs)));
  std::vector<std::thread> threads;
  for (size_t w = 0; w < workers; ++w) threads.emplace_back(work);
  for (std::thread& t : threads) t.join();
  return outcomes;
}

}  // namespace Swatfall::Game
