#pragma once
// The level's countdown: minutes and seconds left, red in the last ten seconds. Each tick adds
// a fixed 0.01 s to the elapsed time (a 32-bit float sum) and feeds it to the star bar, whose
// end is the time-out.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace Engine {
class Text;
}

namespace Swatfall::Game {

class Timer : public Engine::Component {
 public:
  static Engine::Ref<Timer> instance;

  /// The time text; the own object's text when not authored.
  Engine::Ref<Engine::Text> uiText;
  /// Whole seconds left; may go below 0 until the star bar ends the level (shown as 00:00).
  int timeInSeconds = 0;
  /// Ticks keep arriving while paused and are ignored.
  bool isPaused = false;
  /// Seconds counted since the start: the elapsed time.
  float timeCounter = 0.0f;
  /// Whole seconds of the level: four star periods.
  int totalTime = 0;
  /// Length of one tick in seconds.
  float sleepTime = 0.01f;
  Engine::Color timeInitialColor;
  /// Start the countdown on the first frame (otherwise an authored event calls Reset).
  bool runOnStart = false;

  void Awake() override;
  void Start() override;

  /// Starts from the full time; does nothing while no level is selected.
  void Run();
  /// Cancels the tick.
  void Stop();
  void Reset();
  void Pause() { isPaused = true; }
  void Resume() { isPaused = false; }
  bool IsPaused() const { return isPaused; }
  /// Winds the elapsed time back by `factor` star periods (not below 0), with a sound. Does
  /// nothing in the first second of the level. The display follows at the next tick.
  void IncreaseTime(float factor);
  /// "05" for 5, "12" for 12; anything at most 9, negatives too, gets the leading "0".
  static std::string GetNumberWithZeroFormat(int number);
  /// One tick; run as the repeating delayed call "Wait".
  void Wait();
  void ApplyTime();
};

}  // namespace Swatfall::Game
