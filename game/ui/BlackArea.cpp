/*
 * Switches the dark overlay's object on and off and drives the "Running" parameter of its
 * animator. Awake switches the object off, so the overlay starts out hidden. Show does nothing
 * without an animator, while Hide still deactivates the object, at once and without waiting for an
 * animation.
 */
#include "game/ui/BlackArea.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"

namespace Swatfall::Game {

Engine::Ref<BlackArea> BlackArea::instance;

void BlackArea::Awake() {
  if (!instance) instance = Engine::Ref<BlackArea>(this);
  if (!blackAreaAnimator) blackAreaAnimator = Engine::Ref<Engine::Animator>(GetComponent<Engine::Animator>());
  gameObject().SetActive(false);
}

void BlackArea::Show() {
  if (!blackAreaAnimator) return;
  gameObject().SetActive(true);
  blackAreaAnimator->SetTrigger("Running");
}

void BlackArea::Hide() {
  // Cleared while the object is still active, before the line below switches it off.
  if (blackAreaAnimator) blackAreaAnimator->SetBool("Running", false);
  gameObject().SetActive(false);
}

void BlackArea::SetActiveTrue() { gameObject().SetActive(true); }
void BlackArea::SetActiveFalse() { gameObject().SetActive(false); }

ENGINE_REGISTER(BlackArea) {
  type.Field("blackAreaAnimator", &BlackArea::blackAreaAnimator);
  type.Method("Show", &BlackArea::Show);
  type.Method("Hide", &BlackArea::Hide);
  type.Method("SetActiveTrue", &BlackArea::SetActiveTrue);
  type.Method("SetActiveFalse", &BlackArea::SetActiveFalse);
}

}  // namespace Swatfall::Game
