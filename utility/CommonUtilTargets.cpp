// The target entry builder of CommonUtil: a counter or list entry with a creature's picture.
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/Collider2D.hpp"
#include "game/paths/PathObject.hpp"
#include "utility/CommonUtil.hpp"

namespace Swatfall::Utility {

Engine::Transform* CommonUtil::CreateTargetUI(Engine::GameObject* targetUITemplate,
                                              Engine::Transform* targetUIParent,
                                              Engine::GameObject* childTemplate) {
  if (!targetUITemplate || !targetUIParent || !childTemplate) return nullptr;
  Engine::Runtime& rt = targetUIParent->runtime();
  Engine::GameObject* entry = rt.Instantiate(*targetUITemplate, {0, 0, 0}, {});
  if (!entry) return nullptr;
  entry->transform().SetParent(targetUIParent, true);
  entry->transform().SetLocalScale({1, 1, 1});
  Engine::GameObject* creature = rt.Instantiate(*childTemplate, {0, 0, 0}, {});
  if (!creature) return &entry->transform();
  auto* po = creature->GetComponent<Game::PathObject>();
  // The removal takes effect at the end of the frame; the type is still read below. The
  // picture's collider is switched off at once, so no physics step sees a shrunken box.
  if (po) po->ReleaseResources();
  for (auto* collider : creature->GetComponentsInChildren<Engine::Collider2D>(true))
    collider->SetEnabled(false);
  creature->transform().SetParent(&entry->transform(), true);
  creature->transform().SetEulerAngles({0, 0, 20});
  creature->transform().SetAsFirstSibling();
  bool ground = po && po->type == Game::PathObject::Type::GROUND;
  creature->transform().SetLocalScale(ground ? Engine::Vector3{0.7f, 0.7f, 1}
                                             : Engine::Vector3{0.55f, 0.55f, 1});
  return &entry->transform();
}

}  // namespace Swatfall::Utility
