#include "game/play/LevelDrawing.hpp"

#include <memory>

#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/RenderSystem.hpp"
#include "game/paths/Path.hpp"
#include "game/paths/PathObject.hpp"
#include "game/play/GameManager.hpp"
#include "game/ui/Dialog.hpp"

namespace Swatfall::Game {

void PrepareLevelDrawing(GameManager& gm, const Utility::LevelsManager::Level& level) {
  auto* render = gm.runtime().GetSystem<Engine::RenderSystem>();
  if (!render) return;
  if (gm.yourTargetDialog) {
    Engine::GameObject& dialog = gm.yourTargetDialog->gameObject();
    render->Prepare(dialog);
    render->MakePreparedNow();
    if (Engine::GameObject* canvas = dialog.parent()) render->Prepare(*canvas);
  }
  for (const auto& p : level.paths) {
    const Path* path = p.value ? p.value->GetComponent<Path>() : nullptr;
    if (!path) continue;
    for (const auto& creature : p.pathObjects) {
      const PathObject* po = creature ? creature->GetComponent<PathObject>() : nullptr;
      if (!po) continue;
      // Spawned under its parent at the path's scale, as Path::InstantiatePathObject places it.
      const auto& parent = po->type == PathObject::Type::FLY ? gm.flyObjectsParent : gm.groundObjectsParent;
      const Engine::Matrix2D toWorld =
          parent ? parent->localToWorld() : Engine::Matrix2D::TRS({}, 0.0f, {1, 1});
      const Engine::Vector2 scale = path->objectsScale;
      render->PrepareTemplate(*creature, toWorld * Engine::Matrix2D::TRS({}, 0.0f, scale));
      if (po->squashedSprite) {
        const std::shared_ptr<Engine::Sprite> squashed[] = {po->squashedSprite};
        render->PrepareTemplate(
            *creature,
            toWorld * Engine::Matrix2D::TRS({}, 0.0f, {scale.x * PathObject::kSmashStretchX, scale.y}),
            squashed);
      }
    }
  }
  for (const auto& effect : gm.destroyEffects)
    if (effect) render->PrepareTemplate(*effect, effect->transform().localToWorld());
}

}  // namespace Swatfall::Game
