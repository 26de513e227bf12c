/*
 * Counts elapsed time up and derives the seconds left from it. Run looks up the selected level,
 * zeroes the count and schedules Wait by name; each Wait adds one tick, lets ApplyTime write the
 * clock and passes the elapsed time on to the star bar. Awake leaves the timer paused, and Run
 * lifts that pause. Reset cancels the pending tick before Run schedules it again.
 */
#include "game/play/Timer.hpp"

#include <algorithm>

#include "engine/content/Registry.hpp"
#include "engine/ui/Text.hpp"
#include "game/play/Progress.hpp"
#include "utility/AudioSources.hpp"
#include "utility/Colors.hpp"
#include "utility/LevelsManager.hpp"

namespace Swatfall::Game {

using Utility::LevelsManager;

Engine::Ref<Timer> Timer::instance;

namespace {
constexpr int kStarPeriods = 4;
constexpr int kRedFromSeconds = 10;
}  // namespace

void Timer::Awake() {
  // A timer that wakes while another already holds the instance leaves it in place.
  if (!instance) instance = Engine::Ref<Timer>(this);
  if (!uiText) uiText = Engine::Ref<Engine::Text>(GetComponent<Engine::Text>());
  // Kept because ApplyTime overwrites the text's colour with red and needs the authored one to go
  // back to.
  if (uiText) timeInitialColor = uiText->color;
  isPaused = true;
}

void Timer::Start() {
  if (runOnStart) Run();
}

void Timer::Run() {
  LevelsManager::Level* level = LevelsManager::instance->GetCurrentLevel();
  if (!level) return;
  isPaused = false;
  timeCounter = 0.0f;
  sleepTime = 0.01f;
  // A star period of 20 gives 80 seconds, which the clock shows as 01:20.
  totalTime = timeInSeconds = level->starsTimePeriod * kStarPeriods;
  InvokeRepeating("Wait", 0.0f, sleepTime);
}

void Timer::Stop() { CancelInvoke(); }

void Timer::Reset() {
  Stop();
  Run();
}

void Timer::IncreaseTime(float factor) {
  if (timeCounter < 1.0f) return;
  LevelsManager::Level* level = LevelsManager::instance->GetCurrentLevel();
  if (!level) throw Engine::MissingReference("current level");
  // With a period of 20 and a factor of 0.5, 10 seconds come off: 25 elapsed becomes 15, while 6
  // would give -4 and is held at 0.
  timeCounter = std::max(0.0f, timeCounter - static_cast<float>(level->starsTimePeriod) * factor);
  if (auto* audio = Utility::AudioSources::instance.get()) audio->PlaySFXClip(audio->increaseSFX, false);
}

std::string Timer::GetNumberWithZeroFormat(int number) {
  std::string s;
  if (number <= 9) s += "0";
  return s + std::to_string(number);
}

void Timer::Wait() {
  if (isPaused) return;
  // A tick always counts its nominal length, however late it runs.
  timeCounter += sleepTime;
  // The cast drops the fraction, so with a total of 80 the clock stays at 80 until a full second
  // has been counted, then goes to 79.
  timeInSeconds = totalTime - static_cast<int>(timeCounter);
  ApplyTime();
  // Comes last, so the clock already shows this tick's second if the star bar ends the level here.
  Progress::instance->SetProgress(timeCounter);
}

void Timer::ApplyTime() {
  if (!uiText) return;
  uiText->color = timeInSeconds <= kRedFromSeconds ? Utility::Colors::redColor : timeInitialColor;
  // The elapsed time can pass the total (time taken away, or ticks before the star bar ends the
  // level): the clock stops at zero instead of writing "-14:0-2".
  const int left = std::max(0, timeInSeconds);
  // 75 seconds left gives 1 and 15, written "01:15".
  uiText->SetText(GetNumberWithZeroFormat(left / 60) + ":" + GetNumberWithZeroFormat(left % 60));
}

ENGINE_REGISTER(Timer) {
  type.Field("uiText", &Timer::uiText);
  type.Field("timeInSeconds", &Timer::timeInSeconds);
  type.Field("isPaused", &Timer::isPaused);
  type.Field("timeCounter", &Timer::timeCounter);
  type.Field("totalTime", &Timer::totalTime);
  type.Field("sleepTime", &Timer::sleepTime);
  type.Field("timeInitialColor", &Timer::timeInitialColor);
  type.Field("runOnStart", &Timer::runOnStart);
  type.Method("Run", &Timer::Run);
  type.Method("Stop", &Timer::Stop);
  type.Method("Reset", &Timer::Reset);
  type.Method("Pause", &Timer::Pause);
  type.Method("Resume", &Timer::Resume);
  type.Method("IncreaseTime", &Timer::IncreaseTime);
  type.Method("Wait", &Timer::Wait);
  type.Method("ApplyTime", &Timer::ApplyTime);
}

}  // namespace Swatfall::Game
