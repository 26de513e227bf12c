// `swatfall --balance [--levels A-B] [--seeds K] [--jobs J] [--out DIR]`: plays the balance
// players over the levels in parallel headless games and writes balance.md, balance.svg and
// balance.json. Registered from a static initialiser, like the bot, so the engine's app never
// includes game code.
#include <charconv>
#include <chrono>
#include <iostream>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/driver/App.hpp"
#include "engine/platform/ChildProcess.hpp"
#include "engine/platform/OutputFile.hpp"
#include "engine/platform/ScratchFolder.hpp"
#include "engine/platform/Termination.hpp"
#include "game/balance/BalancePlan.hpp"
#include "game/balance/BalanceReport.hpp"
#include "game/balance/BalanceRunner.hpp"

namespace Swatfall::Game {

namespace {

namespace fs = std::filesystem;

constexpr int kDefaultSeeds = 10;
constexpr int kMaxSeeds = 1000;
constexpr int kMaxJobs = 256;
// RefuseStrayOptions walks this list, so an option registered below that makes sense only with a
// balance run needs its name here too.
const char* const kBalanceOptions[] = {"levels", "seeds", "jobs", "out"};

// ReadSettings replaces levels and jobs on each successful read; seeds and out keep these defaults
// when their options are absent.
struct BalanceSettings {
  LevelRange levels;
  int seeds = kDefaultSeeds;
  int jobs = 1;
  fs::path out = ".";
};

/// Reads a whole number option inside [least, most]; "" or why not.
std::string ReadCount(const Engine::AppOptions& o, const char* name, int least, int most, int& value) {
  // An absent option counts as success and leaves value untouched, so the caller must have put the
  // default there first.
  if (!o.Has(name)) return "";
  const std::string text = o.Get(name);
  // The end check refuses trailing text: "10x" parses as 10 but stops at the x. Empty text and
  // numbers too big for an int come back as an error code. A number that parses but lies outside
  // the range has already been stored in value when the message is returned, so the caller must
  // drop the settings on any message.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc() && end == text.data() + text.size() && value >= least && value <= most) return "";
  return std::string("--") + name + " " + text + ": expected a whole number from " + std::to_string(least) +
         " to " + std::to_string(most);
}

// Returns "" when s is ready to use, or the first reason to refuse. levelCount is the size of the
// catalogue and bounds what --levels may name.
std::string ReadSettings(const Engine::AppOptions& o, int levelCount, BalanceSettings& s) {
  for (const char* alone : {"level", "bot", "reaction", "mistakes"})
    if (o.Has(alone)) return std::string("--balance runs the bot itself: leave out --") + alone;
  if (!o.script.empty() || !o.screenshot.empty())
    return "--balance runs on its own: leave out --script and --screenshot";
  s.levels = {1, levelCount};
  if (o.Has("levels")) {
    std::string why;
    auto range = ParseLevelRange(o.Get("levels"), levelCount, &why);
    if (!range) return why;
    s.levels = *range;
  }
  // hardware_concurrency may return 0 when the core count is unknown, hence the floor of one job.
  // This has to come before ReadCount, which overwrites it only if --jobs was given.
  s.jobs = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
  if (std::string why = ReadCount(o, "seeds", 1, kMaxSeeds, s.seeds); !why.empty()) return why;
  if (std::string why = ReadCount(o, "jobs", 1, kMaxJobs, s.jobs); !why.empty()) return why;
  if (o.Has("out")) s.out = o.Get("out");
  return "";
}

/// Prints a line at every tenth of the runs, and each run that gave no result at once.
BalanceProgress ProgressPrinter(std::ostream& err, std::chrono::steady_clock::time_point start) {
  // err is held by reference and must outlive the callback. shown is the lambda's own state, the
  // last tenth printed, which is why it is mutable; nothing here locks it, so calls must come one
  // at a time.
  return [&err, start, shown = size_t{0}](size_t done, size_t total, const BalanceOutcome& o) mutable {
    // The games cut short by a request to stop are no news.
    if (Engine::Termination::requested()) return;
    if (!o.failure.empty())
      err << "balance: level " << o.run.level << ", "
          << BalancePlayers().at(static_cast<size_t>(o.run.player)).name << ", seed " << o.run.seed << ": "
          << o.failure << "\n";
    // Whole-number division: of 250 runs, the 24th still gives 0 and prints nothing, the 25th
    // gives 1 and prints. With fewer than ten runs each finished one reaches a new tenth, so each
    // prints.
    const size_t tenth = done * 10 / total;
    if (tenth == shown && done != total) return;
    shown = tenth;
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    err << "balance: " << done << " of " << total << " runs (" << done * 100 / total << " %), " << seconds
        << " s" << std::endl;
  };
}

// Returns 2 when the setup is refused or a report file can't be written, 1 when the run was
// stopped or some runs gave no result, and 0 otherwise. Options and folders are checked before the
// games start, so a mistake costs no playing time.
int RunBalanceCommand(const Engine::AppOptions& o, std::ostream& out, std::ostream& err) {
  auto fail = [&err](const std::string& why) {
    err << "swatfall: " << why << "\n";
    return 2;
  };
  std::string why;
  const std::vector<BalanceLevel> catalogue = ReadCatalogue(o.content, &why);
  if (catalogue.empty()) return fail("--balance: " + why);
  BalanceSettings s;
  if (why = ReadSettings(o, static_cast<int>(catalogue.size()), s); !why.empty()) return fail(why);
  std::error_code ec;
  // The result of this call is not tested, because it also returns false for a folder that already
  // exists; is_directory decides instead.
  fs::create_directories(s.out, ec);
  if (!fs::is_directory(s.out, ec))
    return fail("--out " + s.out.string() + ": not a folder that can be made");
  const fs::path self = Engine::CurrentExecutable();
  if (self.empty()) return fail("--balance: cannot find the swatfall executable to run the games");
  // Made after the other checks, so none of the refusals above has a scratch folder to remove.
  const fs::path scratch = Engine::MakeScratchFolder("swatfall-balance-", &why);
  if (scratch.empty()) return fail("--balance: " + why);

  const std::vector<BalanceRun> runs = PlanRuns(s.levels, s.seeds);
  err << "balance: levels " << s.levels.first << " to " << s.levels.last << ", " << s.seeds << " seeds, "
      << runs.size() << " runs on " << s.jobs << " jobs" << std::endl;
  const auto start = std::chrono::steady_clock::now();
  // The content path is made absolute so that it means the same folder whatever working directory
  // it is used from.
  const std::vector<BalanceOutcome> outcomes =
      RunBalance(runs, {self, fs::absolute(o.content, ec), s.jobs, scratch}, ProgressPrinter(err, start));
  // Comes before the check for a stop, so a stopped run removes its scratch folder too. The error
  // code overload keeps a failed removal from throwing and losing the results.
  fs::remove_all(scratch, ec);
  // Stopped from outside: no report of half the runs; the app ends the run as asked.
  if (Engine::Termination::requested()) return 1;

  BalanceReport report = BuildBalanceReport(catalogue, s.levels, outcomes, s.seeds);
  // BuildBalanceReport is not given the job count or the time taken, so both must be filled in
  // before the report is written out.
  report.jobs = s.jobs;
  report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const fs::path md = s.out / "balance.md", svg = s.out / "balance.svg", json = s.out / "balance.json";
  // Whole files or none: a full disk leaves no cut-short report behind.
  if (!Engine::WriteOutputFile(md, BalanceMarkdown(report), &why) ||
      !Engine::WriteOutputFile(svg, BalanceSvg(report), &why) ||
      !Engine::WriteOutputFile(json, BalanceRunsJson(report, outcomes).dump(1) + "\n", &why))
    return fail("--balance: " + why);
  // Only the report paths go to out; progress and errors go to err, so a caller can read the paths
  // from out alone.
  out << md.string() << "\n" << svg.string() << "\n" << json.string() << "\n";
  // Runs without a result don't hold back the report: the files are written by now, and only the
  // exit code and this message tell of them.
  if (report.failures.empty()) return 0;
  err << "swatfall: --balance: " << report.failures.size() << " of " << runs.size()
      << " runs gave no result (listed at the end of " << md.string() << ")\n";
  return 1;
}

// It doesn't look for --balance itself, so it relies on start hooks not being run for the balance
// command; otherwise that command's own options would be refused.
bool RefuseStrayOptions(Engine::App& app, std::string* error) {
  for (const char* name : kBalanceOptions)
    if (app.options().Has(name)) {
      *error = std::string("--") + name + " only applies with --balance";
      return false;
    }
  return true;
}

// The constructor does the work during static initialisation, before main, so it can count on no
// other file's static objects being ready unless they are built on first use.
struct Registrar {
  Registrar() {
    using Kind = Engine::OptionSpec::Kind;
    Engine::App::RegisterOption({"balance", Kind::Flag,
                                 "Play the balance players over the levels in parallel headless games and "
                                 "write balance.md, balance.svg and balance.json"});
    Engine::App::RegisterOption({"levels", Kind::Text, "Balance: levels A-B or one level A (all levels)"});
    // The 10 in the help text is typed by hand and must follow kDefaultSeeds.
    Engine::App::RegisterOption({"seeds", Kind::Int, "Balance: seeds per player and level (10)"});
    Engine::App::RegisterOption({"jobs", Kind::Int, "Balance: games at once (one per core)"});
    Engine::App::RegisterOption({"out", Kind::Text, "Balance: folder for the report files (.); --draw-level: the picture file (.svg)"});
    Engine::App::AddCommand("balance", RunBalanceCommand);
    Engine::App::AddStartHook(RefuseStrayOptions);
  }
};

const Registrar registrar;

}  // namespace

}  // namespace Swatfall::Game
