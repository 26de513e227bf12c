/*
 * Checks a level list's tile and panel while content loads and reports what it finds as errors on
 * the load context, each under the JSON pointer of the field at fault. CheckLevelList looks at the
 * tile first and the panel second, and a fault in one does not stop the check of the other. The
 * helpers only supply wording for the panel's message: the names of the buttons found and the size
 * of the catalogue.
 */
#include "game/ui/LevelListRules.hpp"

#include <string>
#include <vector>

#include "engine/content/AssetDatabase.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "game/ui/Level.hpp"
#include "game/ui/Levels.hpp"
#include "utility/LevelsManager.hpp"

namespace Swatfall::Game {

namespace {
constexpr const char* kCatalogue = "LevelsManager";  // templates/LevelsManager.json
constexpr size_t kNamesShown = 3;

// "30 levels", or why the catalogue cannot be counted.
std::string CatalogueSize(Engine::AssetDatabase* assets) {
  std::string error;
  const Engine::GameObject* go = assets ? assets->Template(kCatalogue, &error) : nullptr;
  const auto* catalogue = go ? go->GetComponent<Utility::LevelsManager>() : nullptr;
  if (!catalogue) return "which cannot be read";
  const size_t n = catalogue->levels.size();
  return "with " + std::to_string(n) + (n == 1 ? " level" : " levels");
}

// Walks the whole tree below `t`, parent before children, so the names come in hierarchy order;
// `t` itself is not tested.
void AuthoredButtons(const Engine::Transform& t, std::vector<std::string>& names) {
  for (size_t i = 0; i < t.childCount(); ++i) {
    const Engine::Transform& child = *t.GetChild(i);
    if (child.gameObject().GetComponent<Level>()) names.push_back(child.gameObject().name());
    AuthoredButtons(child, names);
  }
}

// Five names "A" to "E" give "A", "B", "C" and 2 more, each shown name in quotes; with three or
// fewer the tail is left out.
std::string Listed(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size() && i < kNamesShown; ++i) out += (i ? ", \"" : "\"") + names[i] + "\"";
  if (names.size() > kNamesShown) out += " and " + std::to_string(names.size() - kNamesShown) + " more";
  return out;
}
}  // namespace

void CheckLevelList(const Levels& list, Engine::LoadContext& ctx, const std::string& p) {
  const std::string catalogue = std::string("templates/") + kCatalogue + ".json";
  // A missing tile is an error only under full checks; another load passes it here, and
  // BuildLevelList then throws when the screen wakes.
  if (const Engine::GameObject* tile = list.levelTile.get(); !tile) {
    if (ctx.assets() && ctx.assets()->fullChecks())
      ctx.Error(p + "/levelTile", "the level list needs the tile template it makes one button a level of (" +
                                      catalogue + ") from, for example {\"template\": \"ui/level_tile\"}");
  } else if (!tile->GetComponentInChildren<Level>(true)) {
    ctx.Error(p + "/levelTile", "the tile template \"" + tile->name() + "\" has no Level component");
  }
  const Engine::Transform* content = list.levelsContent.get();
  // A list without a panel holds no buttons to report; BuildLevelList is what refuses it.
  if (!content) return;
  std::vector<std::string> authored;
  AuthoredButtons(*content, authored);
  if (authored.empty()) return;
  ctx.Error(
      p + "/levelsContent",
      "the level list \"" + content->gameObject().Path() + "\" holds " + std::to_string(authored.size()) +
          " authored level button" + (authored.size() == 1 ? "" : "s") + " (" + Listed(authored) +
          "), but its buttons are made from the catalogue " + catalogue + " (" + CatalogueSize(ctx.assets()) +
          ") when the screen opens: remove them, and add a level to " + catalogue + " instead");
}

}  // namespace Swatfall::Game
