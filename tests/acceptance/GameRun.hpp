#pragma once
// Runs the real game in this process on the shipped content with a script: the same App the
// executable runs, with every sound started written into the trace as a "sound" event, so the
// sounds, scene loads, vibrations, logs and dumps of a run read in the order they happened.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "acceptance/GameProcess.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/RecordingBackend.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/driver/App.hpp"
#include "engine/driver/CommandLine.hpp"
#include "engine/driver/Driver.hpp"
#include "engine/driver/DriverTestSupport.hpp"
#include "engine/platform/Input.hpp"
#include "game/paths/PathObject.hpp"
#include "game/paths/Paths.hpp"
#include "game/play/GameManager.hpp"
#include "game/ui/Dialog.hpp"
#include "game/ui/Levels.hpp"
#include "game/ui/Settings.hpp"
#include "support/TestPaths.hpp"
#include "utility/LevelsManager.hpp"

namespace GameRun {

using DriverTestSupport::json;
using DriverTestSupport::RunResult;
using DriverTestSupport::TempDir;

using ProbeFn = std::function<json(Engine::Runtime&)>;

/// The probes of this process: a step {"probe": "NAME"} writes a "probe" event carrying
/// {"name": NAME, "value": probes()[NAME](runtime)}, so a script can look at game state that no
/// dump shows, at the moment it wants.
inline std::map<std::string, ProbeFn>& Probes() {
  static std::map<std::string, ProbeFn> probes;
  return probes;
}

inline void RegisterProbeStep() {
  static const bool once = [] {
    Engine::Driver::RegisterStep(
        "probe", {.options = {},
                  .check = [](const json& s) -> std::string {
                    return s["probe"].is_string() ? "" : "\"probe\" needs a probe name";
                  },
                  .run =
                      [](Engine::Driver& d, const json& s) {
                        auto it = Probes().find(s["probe"].get<std::string>());
                        if (it == Probes().end()) throw Engine::StepFailure("no probe " + s["probe"].dump());
                        d.events().Write("probe", {{"name", it->first}, {"value", it->second(d.runtime())}});
                      }});
    return true;
  }();
  (void)once;
}

/// A step {"squash": "wrong" | "target"} waits (up to 15 s of game time) for a live creature
/// of that kind inside the view, writes a "squash" event naming it, and taps it as a player
/// would: a press on it in one frame, the release in the next.
inline void RegisterSquashStep() {
  static const bool once = [] {
    Engine::Driver::RegisterStep(
        "squash",
        {.options = {},
         .check = [](const json& s) -> std::string {
           return s["squash"] == "wrong" || s["squash"] == "target" ? ""
                                                                    : "\"squash\" is \"wrong\" or \"target\"";
         },
         .run =
             [](Engine::Driver& d, const json& s) {
               const bool wanted = s["squash"] == "target";
               for (int frame = 0; frame < 900; ++frame) {
                 Swatfall::Game::Paths* paths = Swatfall::Game::Paths::instance.get();
                 const std::vector<Engine::Ref<Swatfall::Game::PathObject>> none;
                 for (const auto& ref : paths ? paths->pathObjectPool() : none) {
                   Swatfall::Game::PathObject* po = ref.get();
                   if (!po || po->isTarget != wanted || po->IsDestroying()) continue;
                   const Engine::Vector3 p = po->transform().position();
                   if (std::abs(p.x) > 4.0f || std::abs(p.y) > 7.0f) continue;
                   d.events().Write("squash", {{"creature", po->gameObject().name()}});
                   // The finger follows the creature until the squash lands, as a player's would.
                   Engine::Ref<Swatfall::Game::PathObject> chosen(po);
                   Engine::Input& in = d.runtime().input();
                   in.Press(d.WorldToScreen({p.x, p.y}));
                   for (int i = 0; i < 10 && d.RunFrames(1) && chosen && !chosen->IsDestroying(); ++i) {
                     const Engine::Vector3 now = chosen->transform().position();
                     in.Move(d.WorldToScreen({now.x, now.y}));
                   }
                   in.Release();
                   d.RunFrames(1);
                   return;
                 }
                 if (!d.RunFrames(1)) return;
               }
               throw Engine::StepFailure("no creature to squash came into view");
             }});
    return true;
  }();
  (void)once;
}

/// The values of the "probe" events named `name`, in order.
inline std::vector<json> ProbeValues(const RunResult& r, const std::string& name) {
  std::vector<json> values;
  for (const auto& e : r.Named("probe"))
    if (e["name"] == name) values.push_back(e["value"]);
  return values;
}

/// Which dialogs are open (visible) and which are still on screen (active), and whether play runs.
inline json DialogState(Engine::Runtime& rt) {
  json v{{"visible", json::array()}, {"active", json::array()}};
  for (auto* d : rt.FindObjectsOfType<Swatfall::Game::Dialog>()) {
    if (d->visible) v["visible"].push_back(d->gameObject().name());
    if (d->gameObject().activeInHierarchy()) v["active"].push_back(d->gameObject().name());
  }
  if (auto* gm = Swatfall::Game::GameManager::instance.get()) v["running"] = gm->isRunning;
  return v;
}

struct Options {
  std::string scene = "Levels";
  std::vector<std::string> args;
  /// Runs once the first scene is loaded, before its first frame (to seed progress, say).
  std::function<void(Engine::App&)> setup;
};

/// Runs `script` (a JSON array of driver steps) on a fresh data folder, or on `dataDir` for a run
/// that continues what an earlier one stored.
inline RunResult Play(const std::string& script, const Options& options = {},
                      const std::filesystem::path& dataDir = {}) {
  // Game state that outlives an App in one process.
  Swatfall::Utility::LevelsManager::Level::SelectedLevelID = 0;
  Swatfall::Game::Levels::levelsCompleted = false;
  Swatfall::Game::Levels::lerpToLastReached = true;
  Swatfall::Game::Settings::vibrationEnabled = true;

  RegisterProbeStep();
  RegisterSquashStep();
  TempDir dir("game_run");
  const auto file = dir.Write("script.json", script);
  const std::filesystem::path data = dataDir.empty() ? dir.path / "data" : dataDir;
  std::vector<std::string> args{"swatfall", "--headless",  "--content",  TestPaths::Content(),
                                "--scene",  options.scene, "--data-dir", data.string(),
                                "--script", file.string()};
  args.insert(args.end(), options.args.begin(), options.args.end());
  return DriverTestSupport::RunArgsInProcess(
      args,
      [&options](Engine::App& app) {
        if (auto* audio = Engine::AudioSystem::Of(app.runtime())) {
          Engine::Driver* driver = app.driver();
          audio->WrapBackend([driver](std::unique_ptr<Engine::AudioBackend> inner) {
            auto recording = std::make_unique<Engine::RecordingBackend>(std::move(inner));
            recording->SetListener([driver](const Engine::RecordingBackend::Played& p) {
              if (driver)
                driver->events().Write("sound", {{"clip", p.clip}, {"loop", p.loop}, {"volume", p.volume}});
            });
            return recording;
          });
        }
        if (options.setup) options.setup(app);
      },
      Engine::App::registeredOptions());
}

/// The clips of the "sound" events, in order; `loops` false leaves the music out.
inline std::vector<std::string> Sounds(const std::vector<json>& events, bool loops = false) {
  std::vector<std::string> clips;
  for (const auto& e : events)
    if (e.value("event", "") == "sound" && (loops || !e.value("loop", false))) clips.push_back(e["clip"]);
  return clips;
}

/// The events after the `n`th (0-based) event named `name`, up to the next event named `until`
/// (or the end when `until` is empty or absent), so a test can look at what one step caused.
inline std::vector<json> Between(const RunResult& r, const std::string& name, size_t n,
                                 const std::string& until = "") {
  std::vector<json> out;
  bool in = false;
  for (const auto& e : r.events) {
    const std::string ev = e.value("event", "");
    if (in && !until.empty() && ev == until) break;
    if (in) out.push_back(e);
    if (!in && ev == name && n-- == 0) in = true;
  }
  return out;
}

/// True when `expected` appears in `actual` in this order, other sounds allowed in between, so
/// a sound added later for something else does not break the check.
inline bool InOrder(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
  auto it = actual.begin();
  for (const auto& want : expected) {
    it = std::find(it, actual.end(), want);
    if (it == actual.end()) return false;
    ++it;
  }
  return true;
}

inline std::string Join(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += (s.empty() ? "" : ", ") + x;
  return "[" + s + "]";
}

using GameProcess::Field;

/// Whether the `n`th dump of `path` found the object active in the hierarchy.
inline bool Active(const RunResult& r, const std::string& path, size_t n) {
  for (const auto& e : r.Named("dump")) {
    if (e["path"] != path) continue;
    if (n-- != 0) continue;
    return e.value("activeInHierarchy", false);
  }
  ADD_FAILURE() << "no dump " << n << " of " << path;
  return false;
}

}  // namespace GameRun
