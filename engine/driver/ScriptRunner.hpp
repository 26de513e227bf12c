#pragma once
// An automation script: a JSON array (comments allowed) of steps, each an object with exactly
// one action key naming a registered step, plus that step's options. Steps are numbered from 0,
// as their index in the array. The whole script is checked before anything runs, so a typo
// late in a script does not waste a run.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/driver/Driver.hpp"

namespace Engine {

struct ScriptStep {
  size_t index = 0;
  std::string action;
  nlohmann::json args;
  const Driver::StepHandler* handler = nullptr;
};

class Script {
 public:
  /// Largest script file read: far above any real script, far below a memory problem.
  static constexpr std::size_t kMaxScriptBytes = 4u << 20;

  /// Reads and checks a script file; on a usage fault returns nullopt with `error` naming the
  /// file and the step ("run.json: step 3 (tap): ...").
  static std::optional<Script> Load(const std::filesystem::path& file, std::string* error);
  /// Checks already parsed steps; `label` starts the error texts.
  static std::optional<Script> FromJson(const nlohmann::json& steps, const std::string& label,
                                        std::string* error);

  const std::vector<ScriptStep>& steps() const { return steps_; }

 private:
  std::vector<ScriptStep> steps_;
};

/// How a script run ended: exit status 0 (all steps done, or quit) or 1 (a step failed, with
/// the reason).
struct ScriptOutcome {
  int exitStatus = 0;
  std::string message;
};

/// Plays the steps in order between frames; stops early when the game quits. Writes the quit
/// event on success and an "error" event naming the step on failure.
ScriptOutcome RunScript(Driver& driver, const Script& script);

}  // namespace Engine
