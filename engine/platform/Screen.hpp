#pragma once

namespace Engine {

enum class SleepTimeout { NeverSleep = -1, SystemSetting = -2 };

/// The drawable size of the game's window and whether the display may sleep. Main thread only.
class Screen {
 public:
  static constexpr float kDefaultDpi = 160.0f;

  Screen() = delete;

  /// In pixels; set by the runtime whenever the window's drawable size changes.
  static int width();
  static int height();
  static void SetSize(int width, int height);
  static float dpi();
  static void SetDpi(float dpi);

  /// Remembers the choice and applies it through SDL's screen saver switch when SDL video is
  /// up. SDL keeps the display awake from the moment video starts, so the runtime calls
  /// ApplySleepTimeout right after starting video. SystemSetting is the default.
  static void SetSleepTimeout(SleepTimeout timeout);
  static SleepTimeout sleepTimeout();
  static void ApplySleepTimeout();
};

}  // namespace Engine
