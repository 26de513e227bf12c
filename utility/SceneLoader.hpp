#pragma once
// Every scene change goes through here: a full-screen layer fades in over the old screen, the
// next scene loads, and the layer fades out over the new one. The layer swallows touches while
// it fades.
#include <string>

#include "engine/core/Component.hpp"

namespace Engine {
class CanvasGroup;
class Scene;
}  // namespace Engine

namespace Swatfall::Utility {

class SceneLoader : public Engine::Component {
 public:
  enum class FadeType { FADE_IN = 0, FADE_OUT = 1 };

  Engine::Ref<Engine::CanvasGroup> canvasGroup;
  static Engine::Ref<SceneLoader> instance;

  void Awake() override;
  void OnDestroy() override;

  /// The caller starts this routine on a component of its own.
  Engine::Routine LoadScene(std::string sceneName);
  Engine::Routine CanvasFade(FadeType fadeType);

 private:
  void OnSceneLoaded(Engine::Scene& scene);
  int listener_ = 0;
};

}  // namespace Swatfall::Utility
