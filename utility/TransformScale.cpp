/*
 * Derives the object's local scale from the main camera, either from the world position of the
 * screen corner or from the aspect ratio. Start runs it once if `runOnStart` is set; Run is also
 * registered as a method. The scale is assigned, not multiplied, so repeated runs do not
 * accumulate.
 */
#include "utility/TransformScale.hpp"

#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/Camera.hpp"

namespace Swatfall::Utility {

void TransformScale::Start() {
  if (runOnStart) Run();
}

void TransformScale::Run() {
  if (scaleMode != ScaleMode::STRETCHED && scaleMode != ScaleMode::PRESERVED) return;
  Engine::Camera* cam = Engine::Camera::main(runtime());
  if (!cam) {
    Engine::Log::Error("TransformScale on \"" + gameObject().Path() + "\" needs a main camera in the scene");
    return;
  }
  Engine::Transform& t = transform();
  if (scaleMode == ScaleMode::STRETCHED) {
    // The top-right corner in world units; with the camera at the origin, half the view.
    const Engine::Vector2 screen = Engine::Camera::ScreenSize();
    const Engine::Vector3 corner = cam->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
    // A corner at (8, 4.5) with factors (0.5, 1) gives a scale of (4, 4.5); z stays as it was.
    t.SetLocalScale({corner.x * stretchedScale.x, corner.y * stretchedScale.y, t.localScale().z});
  } else {
    const float a = cam->aspect();
    // One number scales both axes, so x and y keep the ratio of the factors: an aspect of 1.5 with
    // (2, 1) gives (3, 1.5).
    t.SetLocalScale({a * aspectRatioScale.x, a * aspectRatioScale.y, 1.0f});
  }
}

ENGINE_REGISTER(TransformScale) {
  Engine::RegisterEnum<TransformScale::ScaleMode>("TransformScale.ScaleMode",
                                                  {{"STRETCHED", 0}, {"PRESERVED", 1}});
  type.Field("scaleMode", &TransformScale::scaleMode);
  type.Field("stretchedScale", &TransformScale::stretchedScale);
  type.Field("aspectRatioScale", &TransformScale::aspectRatioScale);
  type.Field("runOnStart", &TransformScale::runOnStart);
  type.Method("Run", &TransformScale::Run);
}

}  // namespace Swatfall::Utility
