#pragma once

#include <functional>

namespace Engine {

/// Device vibration. Uses SDL's haptic device when one could be opened; the renderer adds a short
/// screen shake through an observer where there is none. Main thread only.
class Handheld {
 public:
  static constexpr unsigned kRumbleMilliseconds = 120;

  Handheld() = delete;

  /// Opens the first haptic device, if any. Call after SDL_Init with SDL_INIT_HAPTIC; without
  /// it, or with no device, vibration is only counted and observed. Returns hasHaptics().
  static bool InitHaptics();
  static void ShutdownHaptics();
  static bool hasHaptics();

  /// One short vibration: rumbles the haptic device if open, counts, and notifies observers.
  static void Vibrate();
  static int vibrationCount();
  static int AddVibrationObserver(std::function<void()> observer);
  static void RemoveVibrationObserver(int id);
};

}  // namespace Engine
