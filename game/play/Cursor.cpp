/*
 * Moves its object to the pointer's world position each frame while enabled, and shows or hides
 * the trail object when asked. Awake settles which copy serves as the instance. Start and Update
 * do nothing on a copy that lost, because they test the flag Awake set.
 */
#include "game/play/Cursor.hpp"

#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Input.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"

namespace Swatfall::Game {

Engine::Ref<Cursor> Cursor::instance;

void Cursor::Awake() {
  // The flag is set along with the destroy request, so Start and Update stay idle if they still
  // run on this copy.
  if (instance) {
    duplicate_ = true;
    runtime().Destroy(&gameObject());
    return;
  }
  instance = Engine::Ref<Cursor>(this);
  runtime().DontDestroyOnLoad(gameObject());
}

void Cursor::Start() {
  if (duplicate_) return;
  // On a phone the finger is the cursor: keep the trail, hide the picture.
  if (isEnabled && !Engine::Application::isMobilePlatform()) return;
  // Only the picture and its shadow go. The object stays active, so on a phone Update still moves
  // it.
  if (auto* picture = GetComponent<Engine::SpriteRenderer>()) picture->SetEnabled(false);
  if (shadow) shadow->gameObject().SetActive(false);
}

void Cursor::Update() {
  if (duplicate_ || !isEnabled) return;
  // The cursor outlives scenes; a screen without a camera has nowhere to put it.
  Engine::Camera* cam = Engine::Camera::main(runtime());
  if (!cam) return;
  pos = cam->ScreenToWorldPoint(runtime().input().mousePosition());
  pos.z = 0.0f;
  transform().SetPosition(pos);
}

void Cursor::EnableTrail() {
  if (isEnabled && trailRenderer) trailRenderer->SetActive(true);
}

void Cursor::DisableTrail() {
  if (trailRenderer) trailRenderer->SetActive(false);
}

ENGINE_REGISTER(Cursor) {
  type.Field("isEnabled", &Cursor::isEnabled);
  type.Field("trailRenderer", &Cursor::trailRenderer);
  type.Field("shadow", &Cursor::shadow);
  type.Field("pos", &Cursor::pos);
  type.Method("EnableTrail", &Cursor::EnableTrail);
  type.Method("DisableTrail", &Cursor::DisableTrail);
}

}  // namespace Swatfall::Game
