/*
 * Runs the scene change as two halves joined by the scene-loaded listener. LoadScene activates the
 * loader, fades in and asks for the scene; OnSceneLoaded then starts the fade out, which
 * deactivates the loader again. The object's active state thus tells the listener whether a layer
 * is up.
 */
#include "utility/SceneLoader.hpp"

#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/ui/CanvasGroup.hpp"

namespace Swatfall::Utility {

Engine::Ref<SceneLoader> SceneLoader::instance;

void SceneLoader::Awake() {
  if (instance) {
    runtime().Destroy(&gameObject());
    return;
  }
  instance = Engine::Ref<SceneLoader>(this);
  runtime().DontDestroyOnLoad(gameObject());
  if (!canvasGroup) canvasGroup = Engine::Ref<Engine::CanvasGroup>(GetComponent<Engine::CanvasGroup>());
  // Reached only by the instance that stays, so a duplicate leaves `listener_` at 0 and OnDestroy
  // has nothing to remove for it.
  listener_ = runtime().AddSceneLoadedListener([this](Engine::Scene& s) { OnSceneLoaded(s); });
}

void SceneLoader::OnDestroy() {
  if (instance.get() == this && listener_) runtime().RemoveSceneLoadedListener(listener_);
}

Engine::Routine SceneLoader::LoadScene(std::string sceneName) {
  gameObject().SetActive(true);
  co_await Engine::NextFrame();
  if (sceneName.empty()) co_return;
  if (canvasGroup) {
    canvasGroup->alpha = 0.0f;
    // Started on the loader itself, so the fade outlives the caller's scene.
    co_await CanvasFade(FadeType::FADE_IN);
  }
  runtime().LoadScene(sceneName);
}

Engine::Routine SceneLoader::CanvasFade(FadeType fadeType) {
  canvasGroup->blocksRaycasts = true;
  // From 0 to 1 takes about ten steps of 0.03 seconds, so a fade lasts roughly 0.3 seconds or a
  // little more.
  const float step = fadeType == FadeType::FADE_IN ? 0.1f : -0.1f;
  const float delay = 0.03f;
  while (fadeType == FadeType::FADE_IN ? canvasGroup->alpha < 1.0f : canvasGroup->alpha > 0.0f) {
    co_await Engine::Wait(delay);
    canvasGroup->alpha += step;
  }
  canvasGroup->blocksRaycasts = false;
  if (fadeType == FadeType::FADE_OUT) gameObject().SetActive(false);
}

void SceneLoader::OnSceneLoaded(Engine::Scene&) {
  if (!canvasGroup) return;
  // A scene loaded without the loader (the first scene, a test) has no layer to fade out.
  if (!gameObject().activeInHierarchy()) {
    canvasGroup->alpha = 0.0f;
    return;
  }
  // The fade out counts down from the current alpha, so it is set to full first.
  canvasGroup->alpha = 1.0f;
  StartCoroutine(CanvasFade(FadeType::FADE_OUT));
}

ENGINE_REGISTER(SceneLoader) { type.Field("canvasGroup", &SceneLoader::canvasGroup); }

}  // namespace Swatfall::Utility
