#pragma once
// The countdown's last seconds: a tick sound each time the shown second drops to 10 or below
// (10, 9, ..., 1: ten ticks), and the time text swelling and settling back with each tick. A
// paused countdown shows no new second, so it neither ticks nor pulses.
#include "engine/core/Component.hpp"

namespace Swatfall::Game {

class Timer;

class TimerAlarm : public Engine::Component {
 public:
  /// The countdown watched; the timer on the own object when not authored.
  Engine::Ref<Timer> timer;
  /// Ticks sound from this many seconds left down to 1.
  int fromSeconds = 10;
  /// The text's scale at the start of a pulse, and how long it takes to settle back to 1.
  float pulseScale = 1.3f;
  float pulseSeconds = 0.4f;

  void Awake() override;
  void Update() override;

 private:
  void Pulse(float t);

  int shown_ = 0;  // the second the timer showed at the last tick heard
  bool started_ = false;
  float pulseLeft_ = 0.0f;
};

}  // namespace Swatfall::Game
