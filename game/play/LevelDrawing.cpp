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
  const auto effect = [&](int index) -> const Engine::GameObject* {
    return index < static_cast<int>(gm.destroyEffects.size()) ? gm.destroyEffects[index].get() : nullptr;
  };
  if (const Engine::GameObject* ray = effect(PathObject::kRayEffect)) {  // spawned at the root
    const Engine::Vector3 s = ray->transform().localScale();
    render->PrepareTemplate(*ray, Engine::Matrix2D::TRS({}, 0.0f, {1, 1}), {s.x, s.y});
  }
  for (const auto& p : level.paths) {
    const Path* path = p.value ? p.value->GetComponent<Path>() : nullptr;
    if (!path) continue;
    for (const auto& creature : p.pathObjects) {
      const PathObject* po = creature ? creature->GetComponent<PathObject>() : nullptr;
      if (!po) continue;
      // Spawned under its parent at the path's scale, as Path::InstantiatePathObject places it;
      // squashed, stretched sideways, with the smash effect as its child.
      const auto& parent = po->type == PathObject::Type::FLY ? gm.flyObjectsParent : gm.groundObjectsParent;
      const Engine::Matrix2D toWorld =
          parent ? parent->localToWorld() : Engine::Matrix2D::TRS({}, 0.0f, {1, 1});
      const Engine::Vector2 scale = path->objectsScale;
      const Engine::Vector2 squashed{scale.x * PathObject::kSmashStretchX, scale.y};
      render->PrepareTemplate(*creature, toWorld, scale);
      render->PrepareTemplateLook(*creature, toWorld, squashed, po->squashedSprite);
      if (const Engine::GameObject* smash = effect(PathObject::kSmashEffect)) {
        // It does not turn with the creature, so it shows at any aspect between the stretch and
        // its reverse: a raster at the stretch both ways serves them all.
        const float s = scale.y * PathObject::kSmashEffectScale;
        const Engine::Vector2 widest{squashed.x, squashed.x};
        render->PrepareTemplate(*smash, toWorld * Engine::Matrix2D::TRS({}, 0.0f, widest), {s, s});
      }
    }
  }
}

}  // namespace Swatfall::Game
