// The bot's ways in: the command line (`--level N [--bot [--reaction R] [--mistakes M]]`) and the
// script step {"bot": {"seconds": S, "reaction": R, "mistakes": M, "level": N}}. Registered from
// a static initialiser, so the engine's app and driver never include game code.
#include <charconv>
#include <cmath>
#include <iostream>
#include <string>

#include "engine/content/JsonText.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/driver/App.hpp"
#include "engine/driver/Driver.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/NumberText.hpp"
#include "engine/platform/Termination.hpp"
#include "game/play/BotPlayer.hpp"

namespace Swatfall::Game {

namespace {

using json = nlohmann::json;

// Longest reaction time, in seconds, accepted from the command line and from a script step alike.
constexpr double kMaxReaction = 60.0;
// Longest time limit a script step may ask for; the command line has no such option.
constexpr double kMaxSeconds = 86400.0;

// ---- checks shared by both ways in ---------------------------------------------------------

/// "" when `value` is a usable reaction time, else why not.
std::string CheckReaction(double value) {
  if (std::isfinite(value) && value >= 0.0 && value <= kMaxReaction) return "";
  return "reaction must be from 0 to " + std::to_string(static_cast<int>(kMaxReaction)) + " seconds";
}

std::string CheckMistakes(double value) {
  // Both ends are meaningful: 0 makes no mistakes, and 1 lets every tap go to any creature.
  if (std::isfinite(value) && value >= 0.0 && value <= 1.0) return "";
  return "mistakes must be a chance from 0 to 1";
}

// ---- command line ----------------------------------------------------------------------------

bool ParseNumber(const std::string& text, double& out) {
  // The whole text must be used up, so "0.5s" is refused rather than read as 0.5. Empty text is
  // refused as well.
  auto [end, ec] = Engine::FromChars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool ParseLevel(const std::string& text, int& out) {
  // Accepts a plain decimal integer that fits an int; "3x" and "+3" fail. A value such as 0 or -2
  // does parse here and is turned down later by StartLevel, which knows the catalogue.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

/// Reads --reaction and --mistakes into `settings`; "" or why they are unusable.
std::string ReadBotOptions(const Engine::AppOptions& o, BotPlayer::Settings& settings) {
  // Pairs an option name with its check, so both options share the parsing and the wording of
  // errors.
  const std::pair<const char*, std::string (*)(double)> checks[] = {{"reaction", CheckReaction},
                                                                    {"mistakes", CheckMistakes}};
  for (const auto& [name, check] : checks) {
    // An option that was not given leaves the default in settings.
    if (!o.Has(name)) continue;
    double value = 0.0;
    std::string text = o.Get(name);
    std::string why = ParseNumber(text, value) ? check(value) : "not a number";
    // Returns before the assignment below, so a refused value does not reach settings.
    if (!why.empty()) return std::string("--") + name + " " + text + ": " + why;
    (std::string_view(name) == "reaction" ? settings.reaction : settings.mistakes) =
        static_cast<float>(value);
  }
  return "";
}

std::string CheckCombination(const Engine::AppOptions& o) {
  const bool tuning = o.Has("reaction") || o.Has("mistakes");
  // The missing level is tested first: "--reaction 1" alone asks for --level, while "--level 3
  // --reaction 1" gets as far as the next rule and is told about --bot.
  if (!o.Has("level") && (o.Has("bot") || tuning)) return "--bot, --reaction and --mistakes need --level N";
  if (!o.Has("bot") && tuning) return "--reaction and --mistakes only apply with --bot";
  if (o.Has("bot") && !o.script.empty())
    return "--bot plays on its own: leave out --script, or put a \"bot\" step in the script";
  return "";
}

/// Plays the level and prints the one result line; false with `error` when it cannot.
bool RunBotFromCommandLine(Engine::App& app, BotPlayer& bot, std::string* error) {
  BotPlayer::Report report;
  try {
    // Play runs the whole level inside this call, advancing the app one frame at a time through
    // the callback.
    report = bot.Play([&app] { return app.Frame(); });
  } catch (const BotFailure& e) {
    // If the run was asked to stop, the bot's failure is a side effect of that and is not reported
    // as an error.
    if (Engine::Termination::requested()) return true;
    *error = std::string("--bot: ") + e.what();
    return false;
  }
  // Stopped from outside: no result to print; the app ends the run as asked.
  if (Engine::Termination::requested()) return true;
  // ordered_json keeps insertion order, so "event" leads the line and the report's fields follow
  // in their own order.
  nlohmann::ordered_json line = {{"event", "bot"}};
  const nlohmann::ordered_json fields = BotPlayer::ToJson(report);
  for (const auto& [key, value] : fields.items()) line[key] = value;
  // endl flushes, so a program reading the output gets the line before the app shuts down.
  std::cout << line.dump() << std::endl;
  // The level is over: the app's own frame loop ends at once, after saving the progress.
  Engine::Application::Quit();
  return true;
}

// Start hook of the app: false with `error` filled in means the options cannot be used, true means
// the app may carry on. The options are validated before any level is started.
bool StartFromCommandLine(Engine::App& app, std::string* error) {
  const Engine::AppOptions& o = app.options();
  if (std::string why = CheckCombination(o); !why.empty()) {
    *error = why;
    return false;
  }
  // With no level asked for, the game starts as usual.
  if (!o.Has("level")) return true;
  BotPlayer::Settings settings;
  if (std::string why = ReadBotOptions(o, settings); !why.empty()) {
    *error = why;
    return false;
  }
  int level = 0;
  if (!ParseLevel(o.Get("level"), level)) {
    *error = "--level " + o.Get("level") + ": not a level number";
    return false;
  }
  // The bot object is needed even without --bot, because StartLevel does the level selection. Its
  // settings are then the defaults, since CheckCombination refuses tuning options without --bot.
  BotPlayer bot(app.runtime(), settings);
  try {
    bot.StartLevel(level);
  } catch (const BotFailure& e) {
    *error = "--level " + std::to_string(level) + ": " + e.what();
    return false;
  }
  // With --level alone the level is started and left to the player.
  return !o.Has("bot") || RunBotFromCommandLine(app, bot, error);
}

// ---- script step ---------------------------------------------------------------------------

bool IsNumber(const json& j) { return j.is_number() && std::isfinite(j.get<double>()); }

std::string CheckStepOption(const std::string& key, const json& v) {
  if (key == "seconds")
    return IsNumber(v) && v.get<double>() > 0.0 && v.get<double>() <= kMaxSeconds
               ? ""
               : "\"seconds\" must be a number above 0 and at most " +
                     std::to_string(static_cast<int>(kMaxSeconds)) + ", got " + Engine::JsonPreview(v);
  // The type is tested before the value is read, so a string or null gives a message instead of a
  // JSON exception.
  if (key == "reaction") {
    std::string why = IsNumber(v) ? CheckReaction(v.get<double>()) : "reaction must be a number";
    return why.empty() ? "" : why + ", got " + Engine::JsonPreview(v);
  }
  if (key == "mistakes") {
    std::string why = IsNumber(v) ? CheckMistakes(v.get<double>()) : "mistakes must be a number";
    return why.empty() ? "" : why + ", got " + Engine::JsonPreview(v);
  }
  // Needs a JSON integer, so 3.0 is refused. The upper bound keeps the later conversion to int in
  // range; whether the level exists is left to StartLevel.
  if (key == "level")
    return v.is_number_integer() && v.get<long long>() >= 1 && v.get<long long>() <= 1000000
               ? ""
               : "\"level\" must be a level number from 1, got " + Engine::JsonPreview(v);
  return "\"bot\" has no option \"" + key + "\" (it takes seconds, reaction, mistakes and level)";
}

std::string CheckBotStep(const json& step) {
  // The step must hold "bot": operator[] on a const json does not add a missing key.
  const json& b = step["bot"];
  // Plain true means default settings on the level already selected; false falls through and is
  // refused.
  if (b == true) return "";
  if (!b.is_object())
    return "\"bot\" needs true or an object {\"seconds\", \"reaction\", \"mistakes\", \"level\"}, got " +
           Engine::JsonPreview(b);
  // Stops at the first option that fails, and unknown keys count as failures, so a misspelt name
  // is not silently ignored.
  for (const auto& [key, value] : b.items())
    if (std::string why = CheckStepOption(key, value); !why.empty()) return why;
  return "";
}

void RunBotStep(Engine::Driver& d, const json& step) {
  const json& b = step["bot"];
  BotPlayer::Settings settings;
  if (b.is_object()) {
    // value() keeps the default for an absent key but throws on a wrong type, so this relies on
    // the types CheckBotStep demands.
    settings.seconds = b.value("seconds", settings.seconds);
    settings.reaction = b.value("reaction", settings.reaction);
    settings.mistakes = b.value("mistakes", settings.mistakes);
  }
  try {
    BotPlayer bot(d.runtime(), settings);
    // Without "level" the bot plays whatever level is selected, and Play refuses one that has
    // already ended.
    if (b.is_object() && b.contains("level")) bot.StartLevel(b["level"].get<int>());
    BotPlayer::Report report = bot.Play([&d] { return d.RunFrames(1); });
    d.events().Write("bot", BotPlayer::ToJson(report));
  } catch (const BotFailure& e) {
    // Translated into the driver's own exception type, so a bot that cannot play counts as a
    // failed step.
    throw Engine::StepFailure(e.what());
  }
}

struct Registrar {
  Registrar() {
    using Kind = Engine::OptionSpec::Kind;
    Engine::App::RegisterOption(
        {"level", Kind::Int, "Start level N directly, as if its play button had been pressed"});
    Engine::App::RegisterOption(
        {"bot", Kind::Flag, "With --level: the bot plays the level, then one JSON line says how it ended"});
    Engine::App::RegisterOption(
        {"reaction", Kind::Float, "Bot: game seconds from a tap to the next look (0.3)"});
    Engine::App::RegisterOption(
        {"mistakes", Kind::Float, "Bot: chance from 0 to 1 that a tap goes to any creature (0)"});
    Engine::App::AddStartHook(StartFromCommandLine);
    Engine::Driver::RegisterStep("bot", {.options = {}, .check = CheckBotStep, .run = RunBotStep});
  }
};

// Its constructor does the registering during static initialisation. Nothing refers to the object
// by name, but removing it would remove the options, the start hook and the script step.
const Registrar registrar;

}  // namespace

}  // namespace Swatfall::Game
