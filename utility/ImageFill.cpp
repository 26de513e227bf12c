/*
 * Drives an image's fill amount frame by frame. Run only arms the state; Update then steps
 * tempValue towards toValue, pushes it to the image and closes the run with the finish event.
 */
#include "utility/ImageFill.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/content/Registry.hpp"
#include "engine/time/Time.hpp"
#include "engine/ui/Image.hpp"

namespace Swatfall::Utility {

namespace {
// Returns the target itself once it is within maxDelta, so a run never overshoots: towards 1 with
// a step of 0.1, 0.95 gives 1 and 0.5 gives 0.6. copysign lets the same code serve falling values.
float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + std::copysign(maxDelta, target - current);
}
}  // namespace

bool ImageFill::Approximately(float a, float b) {
  // The denormal term keeps the tolerance above zero when both values are 0; the strict comparison
  // below would otherwise call 0 and 0 different.
  const float tolerance =
      std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8.0f);
  return std::fabs(b - a) < tolerance;
}

void ImageFill::Start() {
  if (!image) image = Engine::Ref<Engine::Image>(GetComponent<Engine::Image>());
  if (runOnStart) Run();
}

void ImageFill::Run() {
  isRunning = true;
  tempValue = fromValue;
}

void ImageFill::Update() {
  if (!isRunning) return;
  tempValue = MoveTowards(tempValue, toValue, time().deltaTime() * speed);
  if (image) image->SetFillAmount(tempValue);
  if (Approximately(tempValue, toValue)) {
    onFinishEvent.Invoke();
    isRunning = false;
  }
}

void ImageFill::ResetToFinalValue() { image->SetFillAmount(toValue); }
void ImageFill::ResetToFirstValue() { image->SetFillAmount(fromValue); }

ENGINE_REGISTER(ImageFill) {
  type.Field("speed", &ImageFill::speed);
  type.Field("fromValue", &ImageFill::fromValue);
  type.Field("toValue", &ImageFill::toValue);
  type.Field("tempValue", &ImageFill::tempValue);
  type.Field("image", &ImageFill::image);
  type.Field("runOnStart", &ImageFill::runOnStart);
  type.Field("isRunning", &ImageFill::isRunning);
  type.Field("onFinishEvent", &ImageFill::onFinishEvent);
  type.Method("Run", &ImageFill::Run);
  type.Method("ResetToFinalValue", &ImageFill::ResetToFinalValue);
  type.Method("ResetToFirstValue", &ImageFill::ResetToFirstValue);
}

}  // namespace Swatfall::Utility
