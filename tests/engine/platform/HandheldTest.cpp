/*
 * Checks that a vibration is counted and told to observers whether or not a haptic device is
 * there. Count and observers are shared by the whole process, so tests compare with an earlier
 * count and remove the observers they add.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/platform/Handheld.hpp"

namespace Engine {
namespace {

TEST(HandheldTest, VibrateCountsAndNotifiesWithoutAHapticDevice) {
  // Tests run without SDL's haptic subsystem, as a desktop without a rumble device does.
  EXPECT_FALSE(Handheld::InitHaptics());
  EXPECT_FALSE(Handheld::hasHaptics());

  int shakes = 0;
  const int id = Handheld::AddVibrationObserver([&] { ++shakes; });
  const int before = Handheld::vibrationCount();
  Handheld::Vibrate();
  Handheld::Vibrate();
  Handheld::RemoveVibrationObserver(id);
  Handheld::Vibrate();
  EXPECT_EQ(Handheld::vibrationCount(), before + 3);
  EXPECT_EQ(shakes, 2);
}

TEST(HandheldTest, ObserverMayRemoveItselfWhileNotified) {
  int calls = 0, otherCalls = 0;
  int id = 0;
  // The callback captures id by reference because the id is known only after AddVibrationObserver
  // returns. It is set by the time Vibrate first runs the callback.
  id = Handheld::AddVibrationObserver([&] {
    ++calls;
    Handheld::RemoveVibrationObserver(id);
  });
  // Added after the one that removes itself, this observer must not be skipped when the list
  // changes during a pass.
  const int other = Handheld::AddVibrationObserver([&] { ++otherCalls; });
  Handheld::Vibrate();
  Handheld::Vibrate();
  Handheld::RemoveVibrationObserver(other);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(otherCalls, 2);
}

TEST(HandheldTest, HapticSubsystemWithNoDeviceFallsBackToCounting) {
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) GTEST_SKIP() << "no haptic subsystem: " << SDL_GetError();
  const bool opened = Handheld::InitHaptics();
  EXPECT_EQ(opened, SDL_NumHaptics() > 0);
  EXPECT_EQ(Handheld::hasHaptics(), opened);
  const int before = Handheld::vibrationCount();
  Handheld::Vibrate();
  EXPECT_EQ(Handheld::vibrationCount(), before + 1);
  Handheld::ShutdownHaptics();
  EXPECT_FALSE(Handheld::hasHaptics());
  SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

}  // namespace
}  // namespace Engine
