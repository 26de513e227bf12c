#pragma once
// Moves an image's fill amount from one value to another at a fixed speed and reports the end
// (the win dialog's stars bar, the time-pause booster's fill timer).
#include "engine/core/Component.hpp"
#include "engine/time/EventList.hpp"

namespace Engine {
class Image;
}

namespace Swatfall::Utility {

class ImageFill : public Engine::Component {
 public:
  /// Fill change per second of game time.
  float speed = 1.0f;
  float fromValue = 0.0f;
  float toValue = 1.0f;
  /// The current fill amount of a run.
  float tempValue = 0.0f;
  /// The own image when not authored.
  Engine::Ref<Engine::Image> image;
  bool runOnStart = false;
  bool isRunning = false;
  /// Invoked once when a run reaches toValue.
  Engine::EventList onFinishEvent;

  void Start() override;
  void Update() override;

  /// Starts (or restarts) a run from fromValue; the image changes from the next frame on.
  void Run();
  void ResetToFinalValue();
  void ResetToFirstValue();

  /// True when a and b differ by less than a millionth of the larger magnitude (or by a few
  /// of the smallest floats near zero).
  static bool Approximately(float a, float b);
};

}  // namespace Swatfall::Utility
