/*
 * Rebuilds a UI list by cloning two authored templates, one for a level and one for a target
 * inside it. Build checks its references, empties the container and hands each level to AddEntry,
 * which fills the clone's children and passes the level's targets on to AddTarget. Both reach the
 * required parts of a clone through Child, so a template lacking one stops the build with an
 * exception. The level catalogue has to exist before Build runs.
 */
#include "game/ui/MissionsList.hpp"

#include <stdexcept>
#include <string>

#include "engine/content/Registry.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/SpriteAsset.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "utility/CommonUtil.hpp"

namespace Swatfall::Game {

using Utility::CommonUtil;
using Utility::LevelsManager;

namespace {
// The picture a creature is drawn with: the sprite on its root, else the first one below it
// (flyers keep their body on the root as well, shadows come later in the tree).
std::shared_ptr<Engine::Sprite> CreatureSprite(const Engine::GameObject& creature) {
  // The renderer and its sprite are tested separately: a root whose renderer carries no sprite
  // still falls through to the search below it.
  if (auto* r = creature.GetComponent<Engine::SpriteRenderer>(); r && r->sprite()) return r->sprite();
  for (auto* r : creature.GetComponentsInChildren<Engine::SpriteRenderer>(true))
    if (r->sprite()) return r->sprite();
  // Null is a legal result: AddTarget then switches the picture off instead of failing.
  return nullptr;
}
}  // namespace

// The references are checked before the first old entry is destroyed, so a failed check leaves the
// earlier list standing. A throw from AddEntry comes later and leaves whatever was built up to
// that point.
void MissionsList::Build() {
  const std::string where = "MissionsList on \"" + gameObject().Path() + "\"";
  if (!content) throw std::runtime_error(where + ": no content to put the entries in");
  if (!entryTemplate || !targetTemplate)
    throw std::runtime_error(where + ": needs an entryTemplate and a targetTemplate");
  if (!LevelsManager::instance) throw std::runtime_error(where + ": no level catalogue");
  // Entries of an earlier build go at once, so the layout never sees both lists.
  while (content->childCount() > 0)
    runtime().DestroyImmediate(&content->GetChild(content->childCount() - 1)->gameObject());
  for (const Level& level : LevelsManager::instance->levels) AddEntry(level);
}

// The object name and the title both come from level.ID, not from the level's position in the
// catalogue.
void MissionsList::AddEntry(const Level& level) {
  Engine::GameObject* entry = runtime().Instantiate(*entryTemplate, content.get(), false);
  if (!entry)
    throw std::runtime_error("MissionsList: the entry of level " + std::to_string(level.ID) +
                             " could not be made");
  entry->SetName("Level-" + CommonUtil::IntToString(level.ID));
  Engine::Transform& root = entry->transform();

  // Child vouches only for the path; whether the object found there carries the component is a
  // separate check.
  auto* title = Child(root, "Title", level).GetComponent<Engine::Text>();
  if (!title) throw std::runtime_error("MissionsList: the entry's \"Title\" has no Text");
  title->SetText("LEVEL " + CommonUtil::IntToString(level.ID));

  Engine::Transform& stars = Child(root, "Stars", level);
  CommonUtil::SetStarsRating(level.starsNumber, Child(stars, "StarOne", level).GetComponent<Engine::Image>(),
                             Child(stars, "StarTwo", level).GetComponent<Engine::Image>(),
                             Child(stars, "StarThree", level).GetComponent<Engine::Image>(), starOn, starOff);
  // Searched for directly because a template may leave this part out, where Child would throw.
  if (Engine::Transform* locked = root.Find("Locked")) locked->gameObject().SetActive(level.isLocked);

  Engine::Transform& targets = Child(root, "Targets", level);
  for (const Level::Target& target : level.targets) AddTarget(targets, level, target);
}

// The level is passed along only to be named in error messages.
void MissionsList::AddTarget(Engine::Transform& targets, const Level& level, const Level::Target& target) {
  // A target without a creature has nothing to show, as in the play-confirm dialog.
  if (!target.pathObject) return;
  Engine::GameObject* item = runtime().Instantiate(*targetTemplate, &targets, false);
  if (!item)
    throw std::runtime_error("MissionsList: a target of level " + std::to_string(level.ID) +
                             " could not be made");
  item->SetName(target.pathObject->name());
  auto* picture = Child(item->transform(), "Picture", level).GetComponent<Engine::Image>();
  auto* count = Child(item->transform(), "Counter/Text", level).GetComponent<Engine::Text>();
  if (!picture || !count)
    throw std::runtime_error(
        "MissionsList: the target template needs an Image on \"Picture\" and a Text on \"Counter/Text\"");
  // With no sprite found the Image is disabled, while the item and its count stay in the list.
  picture->sprite = CreatureSprite(*target.pathObject);
  picture->SetEnabled(picture->sprite != nullptr);
  count->SetText(std::to_string(target.count));
}

// Turns a failed search into an exception, so callers can use the returned reference without a
// null test. A path may lead down more than one step, as "Counter/Text" does.
Engine::Transform& MissionsList::Child(Engine::Transform& parent, const char* path,
                                       const Level& level) const {
  Engine::Transform* t = parent.Find(path);
  if (!t)
    throw std::runtime_error("MissionsList: \"" + parent.gameObject().name() + "\" (level " +
                             std::to_string(level.ID) + ") has no child \"" + path + "\"");
  return *t;
}

ENGINE_REGISTER(MissionsList) {
  type.Field("content", &MissionsList::content);
  type.Field("entryTemplate", &MissionsList::entryTemplate);
  type.Field("targetTemplate", &MissionsList::targetTemplate);
  type.Field("starOn", &MissionsList::starOn);
  type.Field("starOff", &MissionsList::starOff);
  type.Method("Build", &MissionsList::Build);
}

}  // namespace Swatfall::Game
