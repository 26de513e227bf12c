/*
 * Turns a JSON array into a list of checked steps and plays them on a Driver. Load reads the file
 * and hands the parsed value to FromJson, which finds the registered action of each step, checks
 * its options and stores the handler beside the step. RunScript then calls the stored handlers in
 * order without looking them up again. Faults travel as text, through the error pointer while
 * checking and in the outcome while running.
 */
#include "engine/driver/ScriptRunner.hpp"

#include <algorithm>

#include "engine/content/JsonText.hpp"

namespace Engine {

namespace {

using json = nlohmann::json;

std::string StepLabel(const std::string& label, size_t index, const std::string& action) {
  return label + ": step " + std::to_string(index) + (action.empty() ? "" : " (" + action + ")");
}

/// The single registered action key of a step; "" with `error` set otherwise.
std::string ActionOf(const json& step, std::string* error) {
  std::string action;
  for (auto it = step.begin(); it != step.end(); ++it) {
    // Keys that name no step are passed over here, since they may be options; CheckOptions judges
    // them once the action is known.
    if (!Driver::FindStep(it.key())) continue;
    if (!action.empty()) {
      *error = "more than one action (\"" + action + "\" and \"" + it.key() + "\")";
      return "";
    }
    action = it.key();
  }
  if (action.empty()) {
    std::string known;
    for (const auto& n : Driver::StepNames()) known += (known.empty() ? "" : ", ") + n;
    *error = "no known step in " + JsonPreview(step) + " (steps: " + known + ")";
  }
  return action;
}

std::string CheckOptions(const json& step, const std::string& action, const Driver::StepHandler& h) {
  for (auto it = step.begin(); it != step.end(); ++it) {
    if (it.key() == action) continue;
    if (std::find(h.options.begin(), h.options.end(), it.key()) == h.options.end())
      return "unknown key \"" + it.key() + "\" for " + action;
  }
  return "";
}

}  // namespace

std::optional<Script> Script::Load(const std::filesystem::path& file, std::string* error) {
  json j;
  std::string why;
  JsonReadOptions options;
  options.maxBytes = kMaxScriptBytes;
  if (!ReadJsonFile(file, j, &why, options)) {
    *error = file.string() + ": " + why;
    return std::nullopt;
  }
  return FromJson(j, file.string(), error);
}

std::optional<Script> Script::FromJson(const json& steps, const std::string& label, std::string* error) {
  if (!steps.is_array()) {
    *error = label + ": a script is a list of steps, got " + steps.dump();
    return std::nullopt;
  }
  Script script;
  for (size_t i = 0; i < steps.size(); ++i) {
    const json& s = steps[i];
    std::string why;
    std::string action = s.is_object() ? ActionOf(s, &why) : "";
    if (!s.is_object()) why = "a step is an object, got " + JsonPreview(s);
    const Driver::StepHandler* h = action.empty() ? nullptr : Driver::FindStep(action);
    if (h) why = CheckOptions(s, action, *h);
    // The handler's own check runs only on a step whose keys are all known, so the first fault
    // found is the one reported.
    if (h && why.empty() && h->check) why = h->check(s);
    if (!why.empty()) {
      *error = StepLabel(label, i, action) + ": " + why;
      return std::nullopt;
    }
    script.steps_.push_back({i, action, s, h});
  }
  return script;
}

ScriptOutcome RunScript(Driver& driver, const Script& script) {
  for (const ScriptStep& step : script.steps()) {
    // Tested before each step, so a step that stops the driver ends the loop, and the run still
    // ends with the quit event and status 0.
    if (!driver.running()) break;
    try {
      step.handler->run(driver, step.args);
    } catch (const std::exception& e) {
      // StepFailure is the expected kind; anything else from a step is reported the same way.
      std::string message = "step " + std::to_string(step.index) + " (" + step.action + "): " + e.what();
      driver.events().Write("error", {{"step", step.index}, {"action", step.action}, {"message", e.what()}});
      return {1, message};
    }
  }
  driver.WriteQuit();
  return {0, ""};
}

}  // namespace Engine
