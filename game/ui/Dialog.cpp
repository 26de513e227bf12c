#include "game/ui/Dialog.hpp"

#include "engine/anim/Animator.hpp"
#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "game/ui/BlackArea.hpp"
#include "game/ui/SceneStartup.hpp"
#include "utility/AudioSources.hpp"
#include "utility/ads/AdsManager.hpp"

namespace Swatfall::Game {

void Dialog::Start() {
  // A dialog shown before its first frame (the usual case: the hub hides every dialog at
  // creation, so the first Show wakes it) stays visible.
  if (!shownBeforeStart_) visible = false;
  if (!animator) animator = Engine::Ref<Engine::Animator>(GetComponent<Engine::Animator>());
}

void Dialog::PrepareDrawing() {
  auto* render = runtime().GetSystem<Engine::RenderSystem>();
  if (!render) return;
  // At rest (its opening animation ends at scale 1), whatever scale its last closing left.
  Engine::Transform& t = transform();
  const Engine::Vector3 scale = t.localScale();
  t.SetLocalScale({1, 1, 1});
  render->Prepare(gameObject());
  t.SetLocalScale(scale);
  render->MakePreparedNow();
}

void Dialog::Show(bool playClickSFX) {
  SetActiveTrue();
  PrepareDrawing();
  if (playClickSFX)
    Utility::AudioSources::instance->PlaySFXClip(Utility::AudioSources::instance->buttonClickSFX, false);
  BlackArea::instance->Show();
  if (!animator) animator = Engine::Ref<Engine::Animator>(GetComponent<Engine::Animator>());
  animator->SetBool("Off", false);
  animator->SetTrigger("On");
  visible = true;
  SetTakesTouches(true);
  shownBeforeStart_ = true;
}

void Dialog::Hide(bool playClickSFX) {
  if (playClickSFX)
    Utility::AudioSources::instance->PlaySFXClip(Utility::AudioSources::instance->buttonClickSFX, false);
  BlackArea::instance->Hide();
  if (!animator) animator = Engine::Ref<Engine::Animator>(GetComponent<Engine::Animator>());
  animator->SetBool("On", false);
  animator->SetTrigger("Off");
  visible = false;
  SetTakesTouches(false);
  Utility::AdsManager::instance->HideAdvertisment();
  SceneStartup* startup = runtime().FindObjectOfType<SceneStartup>();
  if (!startup) throw Engine::MissingReference("SceneStartup");
  startup->ShowAd();
}

// A closing dialog is gone for the player: while its closing animation plays, touches pass
// through it to what is behind.
void Dialog::SetTakesTouches(bool on) {
  if (auto* group = GetComponent<Engine::CanvasGroup>()) group->blocksRaycasts = on;
}

void Dialog::SetActiveTrue() { gameObject().SetActive(true); }
void Dialog::SetActiveFalse() { gameObject().SetActive(false); }

ENGINE_REGISTER(Dialog) {
  type.Field("animator", &Dialog::animator);
  type.Field("visible", &Dialog::visible);
  type.Method("Show", &Dialog::Show);
  type.Method("Hide", &Dialog::Hide);
  type.Method("SetActiveTrue", &Dialog::SetActiveTrue);
  type.Method("SetActiveFalse", &Dialog::SetActiveFalse);
}

}  // namespace Swatfall::Game
