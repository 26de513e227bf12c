#include "utility/Rotate.hpp"

#include "engine/content/Registry.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Transform.hpp"

namespace Swatfall::Utility {

void Rotate::Update() {
  if (!Enabled) return;
  // About the object's own axes; with the z axis alone that is a turn in the screen plane.
  const Engine::Vector3 step = direction * (speed * time().smoothDeltaTime());
  transform().SetLocalEulerAngles(transform().localEulerAngles() + step);
}

ENGINE_REGISTER(Rotate) {
  type.Field("Enabled", &Rotate::Enabled);
  type.Field("speed", &Rotate::speed);
}

}  // namespace Swatfall::Utility
