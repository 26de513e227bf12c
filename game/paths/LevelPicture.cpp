/*
 * Reads one level from the content folder into a LevelPicture: its facts, targets, path curves and
 * floor. ReadLevelPicture finds the level through a Runtime of its own, and ReadCurve instantiates
 * a path's template there to get at the finished points. Creature shares are marked as wanted once
 * both targets and curves are filled. The scene's floor is read before the level's own, which
 * replaces it.
 */
#include "game/paths/LevelPicture.hpp"

#include <algorithm>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/content/AssetDatabase.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/render/SpriteAsset.hpp"
#include "game/paths/Path.hpp"
#include "utility/LevelsManager.hpp"

namespace Swatfall::Game {

namespace fs = std::filesystem;
using Utility::LevelsManager;

namespace {

// Counts one creature into the wave and into its share, matched by name. The creatures A, A and B
// give a wave of 3 with shares of 2 and 1, in order of first appearance. An empty entry counts in
// neither.
void AddCreature(LevelPicture::Curve& curve, const Engine::GameObject* creature) {
  if (!creature) return;
  ++curve.wave;
  for (auto& s : curve.shares)
    if (s.creature == creature->name()) {
      ++s.count;
      return;
    }
  curve.shares.push_back({creature->name(), 1, false});
}

LevelPicture::Curve ReadCurve(Engine::Runtime& rt, const LevelsManager::Level::Path& entry) {
  LevelPicture::Curve curve;
  const Engine::GameObject& tpl = *entry.value;
  curve.name = tpl.name();
  // The copy builds its polyline when it wakes, as in the game.
  Engine::GameObject* copy = rt.Instantiate(tpl, tpl.transform().position(), {});
  const Path* path = copy ? copy->GetComponent<Path>() : nullptr;
  // Without a Path component the curve keeps just its name, with no points or shares.
  if (!path) return curve;
  for (const Engine::Vector3& p : path->GetBezierPoints()) curve.points.push_back({p.x, p.y});
  // The path's own creatures are counted first, then those the level's entry adds, so the wave is
  // the sum of both lists.
  for (const auto& c : path->pathObjects) AddCreature(curve, c.get());
  for (const auto& c : entry.pathObjects) AddCreature(curve, c.get());
  curve.speed = path->objectsSpeed;
  curve.loops = path->instantiateMode == Path::InstantiateMode::LOOP;
  // Either side can turn shuffling on: the level's entry or the path's own order.
  curve.shuffled = entry.shuffled || path->objectsOrder == Path::ObjectsOrder::SHUFFLED;
  curve.firstDelay = path->delayBeforeInsantiate;
  return curve;
}

// The play screen's floor: the sprite of its "Ground" object, and the size it covers.
void ReadFloor(const fs::path& content, LevelPicture& out) {
  Engine::json scene;
  std::string error;
  // A scene that cannot be read leaves `out` as it was and raises no error, so the picture is
  // still delivered without the scene's floor.
  if (!Engine::AssetDatabase::ReadJson(content / "scenes" / "Game.json", scene, &error)) return;
  if (!scene.is_object() || !scene["objects"].is_array()) return;
  for (const auto& object : scene["objects"]) {
    if (!object.is_object() || object.value("name", "") != "Ground" || !object["components"].is_array())
      continue;
    // The sprite and the size come from two different components, so the loop goes through them
    // all. Should several fit, the last one wins.
    for (const auto& c : object["components"]) {
      if (!c.is_object()) continue;
      if (c.value("type", "") == "SpriteRenderer" && c.contains("sprite") && c["sprite"].is_object() &&
          c["sprite"].value("sprite", "") != "")
        out.floor = content / "sprites" / (c["sprite"]["sprite"].get<std::string>() + ".svg");
      if (c.value("type", "") == "CoverView" && c.contains("size") && c["size"].is_array() &&
          c["size"].size() == 2 && c["size"][0].is_number() && c["size"][1].is_number())
        out.view = {c["size"][0].get<float>(), c["size"][1].get<float>()};
    }
  }
}

}  // namespace

bool ReadLevelPicture(const fs::path& content, int number, LevelPicture& out, std::string* error) {
  Engine::Runtime rt(content);
  rt.assets().SetFullChecks(true);
  std::string why;
  const Engine::GameObject* holder = rt.assets().Template("LevelsManager", &why);
  const auto* catalogue = holder ? holder->GetComponent<LevelsManager>() : nullptr;
  if (!catalogue) {
    *error = "the level catalogue cannot be read: " + why;
    return false;
  }
  const int count = static_cast<int>(catalogue->levels.size());
  // Levels are numbered from 1 and stored from 0. The check comes before the lookup below, which
  // is not bounds-checked.
  if (number < 1 || number > count) {
    *error = "level " + std::to_string(number) + " is not in the catalogue (levels 1 to " +
             std::to_string(count) + ")";
    return false;
  }
  const LevelsManager::Level& level = catalogue->levels[static_cast<size_t>(number - 1)];
  // Drops what an earlier call left in `out`. Both failures return above this line and leave the
  // caller's picture untouched.
  out = LevelPicture{};
  out.level = number;
  out.starsTimePeriod = level.starsTimePeriod;
  out.lives = level.lives;
  out.randomMode = level.randomMode;
  // Targets without a creature are skipped, as are path entries without a template further down;
  // ReadCurve dereferences the template unchecked and relies on that.
  for (const auto& t : level.targets)
    if (t.pathObject) out.targets.push_back({t.pathObject->name(), t.count});
  rt.NewScene("Picture");
  for (const auto& entry : level.paths)
    if (entry.value) out.curves.push_back(ReadCurve(rt, entry));
  // A share is wanted if its creature's name is among the targets. This needs a pass of its own
  // over the finished curves, with `out.targets` complete.
  for (auto& curve : out.curves)
    for (auto& share : curve.shares)
      share.wanted = std::any_of(out.targets.begin(), out.targets.end(),
                                 [&](const LevelPicture::Target& t) { return t.creature == share.creature; });
  // This also sets the view size, which stays the scene's even when the level brings its own
  // floor.
  ReadFloor(content, out);
  // A level with a floor of its own is played on it, not on the scene's.
  if (level.floor)
    out.floor = content / "sprites" / (Engine::AssetTraits<Engine::Sprite>::NameOf(*level.floor) + ".svg");
  return true;
}

}  // namespace Swatfall::Game
