/*
 * Keeps a marker on one wanted creature near the origin for as long as isRunning is set. Update
 * checks the current target each frame and picks another when it is gone or too far out; Show and
 * Hide pass the choice on to the image and the follower.
 */
#include "game/play/TargetHint.hpp"

#include "engine/content/Registry.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/Image.hpp"
#include "game/paths/PathObject.hpp"
#include "game/paths/Paths.hpp"
#include "utility/TransformFollow2D.hpp"

namespace Swatfall::Game {

// The components are fetched before Hide, which could not switch them off otherwise. Hide leaves
// isRunning alone, so an Enable made earlier still holds.
void TargetHint::Start() {
  image = Engine::Ref<Engine::Image>(GetComponent<Engine::Image>());
  transformFllow2D = Engine::Ref<Utility::TransformFollow2D>(GetComponent<Utility::TransformFollow2D>());
  Hide();
}

void TargetHint::Update() {
  if (!isRunning) return;
  // Distance is taken in x and y only: with followDistance 6, a target at (3, 4) is 5 away and
  // kept, one at (5, 4) is about 6.4 away and replaced.
  if (target) {
    const Engine::Vector3 p = target->position();
    if (Engine::Vector2::Distance({0.0f, 0.0f}, {p.x, p.y}) <= followDistance) return;
  }
  SelectRandomObject();
}

void TargetHint::Disable() {
  isRunning = false;
  Hide();
}

void TargetHint::SelectRandomObject() {
  Engine::Ref<PathObject> found;
  if (Paths::instance)
    found = Engine::Ref<PathObject>(Paths::instance->GetWantedPathObjectNearCenter(followDistance));
  target = found ? Engine::Ref<Engine::Transform>(&found->transform()) : Engine::Ref<Engine::Transform>();
  // With no candidate the marker hides but isRunning stays set, so the search is repeated next
  // frame.
  if (!target) {
    Hide();
    return;
  }
  // Jumps straight to the new target, so the chase starts there and not from the previous
  // creature.
  transform().SetPosition(target->position());
  Show();
}

// The image and the mover are taken on the first frame; the game manager may hide the hint
// before that (a press in the scene's first frame), so both are optional here.
void TargetHint::Show() {
  if (image) image->SetEnabled(true);
  if (transformFllow2D) {
    transformFllow2D->target = target;
    transformFllow2D->isRunning = true;
  }
}

void TargetHint::Hide() {
  target.reset();
  if (image) image->SetEnabled(false);
  if (transformFllow2D) transformFllow2D->Reset();
}

ENGINE_REGISTER(TargetHint) {
  type.Field("isRunning", &TargetHint::isRunning);
  type.Field("target", &TargetHint::target);
  type.Field("image", &TargetHint::image);
  type.Field("transformFllow2D", &TargetHint::transformFllow2D);
  type.Field("followDistance", &TargetHint::followDistance);
  type.Method("Enable", &TargetHint::Enable);
  type.Method("Disable", &TargetHint::Disable);
  type.Method("Show", &TargetHint::Show);
  type.Method("Hide", &TargetHint::Hide);
}

}  // namespace Swatfall::Game
