#include "game/play/TimerAlarm.hpp"

#include <algorithm>

#include "engine/content/Registry.hpp"
#include "engine/core/Transform.hpp"
#include "engine/time/Time.hpp"
#include "game/play/Timer.hpp"
#include "utility/AudioSources.hpp"

namespace Swatfall::Game {

void TimerAlarm::Awake() {
  if (!timer) timer = Engine::Ref<Timer>(GetComponent<Timer>());
}

void TimerAlarm::Update() {
  if (!timer) return;
  const int seconds = timer->timeInSeconds;
  const bool counting = timer->totalTime > 0 && !timer->isPaused;
  // Only a second counted down is a tick: time given back, or a restart, moves up silently.
  if (counting && started_ && seconds < shown_ && seconds >= 1 && seconds <= fromSeconds) {
    if (auto* audio = Utility::AudioSources::instance.get()) audio->PlayCountdownTickSFX();
    pulseLeft_ = pulseSeconds;
  }
  if (counting) {
    shown_ = seconds;
    started_ = true;
  }
  if (pulseLeft_ > 0.0f) {
    pulseLeft_ = std::max(0.0f, pulseLeft_ - time().deltaTime());
    Pulse(pulseSeconds > 0.0f ? pulseLeft_ / pulseSeconds : 0.0f);
  }
}

void TimerAlarm::Pulse(float t) {
  // t runs from 1 (just ticked) to 0 (settled); eased so the swell snaps out and glides back.
  const float s = 1.0f + (pulseScale - 1.0f) * t * t;
  transform().SetLocalScale({s, s, 1.0f});
}

ENGINE_REGISTER(TimerAlarm) {
  type.Field("timer", &TimerAlarm::timer);
  type.Field("fromSeconds", &TimerAlarm::fromSeconds);
  type.Field("pulseScale", &TimerAlarm::pulseScale);
  type.Field("pulseSeconds", &TimerAlarm::pulseSeconds);
}

}  // namespace Swatfall::Game
