/*
 * Groups compile-time colour constants in a class that cannot be instantiated, so they are read by
 * name without creating an object.
 */
#pragma once
// The game's named colours, components in 0..1.
#include "engine/core/Math.hpp"

namespace Swatfall::Utility {

class Colors {
 public:
  Colors() = delete;

  // The float divisor matters: 181 / 255 in integers would be 0, while 181 / 255.0f is about 0.71.
  static constexpr Engine::Color paleGreen{181 / 255.0f, 250 / 255.0f, 152 / 255.0f, 1.0f};
  static constexpr Engine::Color greenColor{0.0f, 1.0f, 0.0f, 1.0f};
  static constexpr Engine::Color whiteColor{1.0f, 1.0f, 1.0f, 1.0f};
  static constexpr Engine::Color yellowColor{1.0f, 0.92156863f, 0.015686275f, 1.0f};
  /// The countdown in its last ten seconds.
  static constexpr Engine::Color redColor{1.0f, 0.0f, 0.0f, 1.0f};
  static constexpr Engine::Color cyanColor{0.0f, 1.0f, 1.0f, 1.0f};
  static constexpr Engine::Color blueColor{0.0f, 80 / 255.0f, 1.0f, 1.0f};
  static constexpr Engine::Color orangleColor{1.0f, 165 / 255.0f, 0.0f, 1.0f};
  static constexpr Engine::Color transparent{0.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace Swatfall::Utility
