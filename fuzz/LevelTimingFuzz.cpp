// A level's timing: the input is a JSON object of the numbers a level and its path are timed
// by (star period, lives, a target's count, the path's delays, speeds and mode). They are
// written into a copy of a shipped path and a one-level catalogue, checked as the checker does,
// and a path the rules accept is then run for ten seconds of play. Whatever the numbers, the
// check ends in faults or none, and the play ends: never a hang, a crash or memory without bound
// (zero or tiny waits included).
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/content/AssetDatabase.hpp"
#include "engine/content/JsonText.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/platform/Application.hpp"
#include "fuzz/FuzzSupport.hpp"
#include "game/paths/Path.hpp"
#include "game/paths/Paths.hpp"
#include "game/play/GameManager.hpp"
#include "tests/support/TestPaths.hpp"
#include "utility/LevelsManager.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kPathTemplate = "paths/cross_left_right";
constexpr const char* kCreature = "creatures/ant";
constexpr int kFrames = 600;  // ten seconds at 60 frames a second

const fs::path& ContentFolder() {
  static const fs::path root = [] {
    fs::create_directories(FuzzSupport::Scratch() / "content" / "templates" / "paths");
    return FuzzSupport::ContentCopy({"paths", "LevelsManager.json"});
  }();
  return root;
}

json ShippedPath() {
  json path;
  std::string error;
  if (!Engine::ReadJsonFile(
          fs::path(TestPaths::Content()) / "templates" / (std::string(kPathTemplate) + ".json"), path,
          &error))
    abort();
  return path;
}

// The catalogue of one level on the fuzzed path, with the fuzzed level numbers.
json Catalogue(const json& timing) {
  json level = {{"targets", json::array({{{"count", 3}, {"pathObject", {{"template", kCreature}}}}})},
                {"paths", json::array({{{"value", {{"template", "paths/fuzz"}}},
                                        {"pathObjects", json::array({{{"template", kCreature}}})}}})}};
  for (const char* key : {"starsTimePeriod", "lives"})
    if (timing.contains(key)) level[key] = timing[key];
  if (timing.contains("count")) level["targets"][0]["count"] = timing["count"];
  return {{"name", "LevelsManager"},
          {"components", json::array({{{"type", "LevelsManager"}, {"levels", {level}}}})}};
}

// Ten seconds of the path spawning into a bare play field.
void Play(Engine::Runtime& rt, Engine::GameObject& pathTemplate) {
  using namespace Swatfall;
  rt.NewScene("Play");
  rt.CreateObject("Paths").AddComponent<Game::Paths>();
  Engine::GameObject& holder = rt.CreateObject("Managers");
  holder.SetActive(false);
  auto& gm = holder.AddComponent<Game::GameManager>();
  gm.flyObjectsParent = Engine::Ref<Engine::Transform>(&rt.CreateObject("FlyObjects").transform());
  gm.groundObjectsParent = Engine::Ref<Engine::Transform>(&rt.CreateObject("GroundObjects").transform());
  Game::GameManager::instance = Engine::Ref<Game::GameManager>(&gm);
  auto& levels = holder.AddComponent<Utility::LevelsManager>();
  levels.levels.resize(1);
  levels.levels[0].randomMode = false;
  Utility::LevelsManager::instance = Engine::Ref<Utility::LevelsManager>(&levels);
  Utility::LevelsManager::Level::SelectedLevelID = 1;
  Engine::GameObject* copy = rt.Instantiate(pathTemplate, pathTemplate.transform().position(), {});
  if (!copy) return;
  Game::Path* path = copy->GetComponent<Game::Path>();
  Game::Paths::instance->paths.emplace_back(path);
  // The level's creatures, as the play screen hands them on.
  std::string error;
  if (Engine::GameObject* creature = rt.assets().Template(kCreature, &error))
    path->pathObjects.emplace_back(creature);
  path->Run();
  for (int i = 0; i < kFrames; ++i) rt.Frame(1.0 / 60.0);
  Utility::LevelsManager::Level::SelectedLevelID = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  json timing;
  if (!Engine::ParseJsonText(FuzzSupport::Text(data, size), timing, nullptr) || !timing.is_object()) return 0;
  const fs::path& root = ContentFolder();
  json path = ShippedPath();
  json& fields = path["components"][0];
  for (const char* key : {"delayBeforeInsantiate", "waveDelayTime", "waveItemDelayTime", "objectsSpeed",
                          "objectsAnimatorSpeed", "instantiateMode"})
    if (timing.contains(key)) fields[key] = timing[key];
  FuzzSupport::Write(root / "templates" / "paths" / "fuzz.json", path.dump());
  FuzzSupport::Write(root / "templates" / "LevelsManager.json", Catalogue(timing).dump());

  Engine::Application::SetPlaying(true);
  Engine::Runtime rt(root);
  rt.assets().SetFullChecks(true);
  rt.assets().SetCheckerMode(true);
  std::string error;
  rt.assets().Template("LevelsManager", &error);
  Engine::GameObject* pathTemplate = rt.assets().Template("paths/fuzz", &error);
  if (pathTemplate) Play(rt, *pathTemplate);
  return 0;
}
