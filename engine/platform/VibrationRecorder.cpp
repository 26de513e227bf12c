/*
 * Appends the clock's reading to a list on each vibration notice from Handheld.
 */
#include "engine/platform/VibrationRecorder.hpp"

#include <utility>

#include "engine/platform/Handheld.hpp"

namespace Engine {

VibrationRecorder::VibrationRecorder(std::function<double()> clock) : clock_(std::move(clock)) {
  observer_ = Handheld::AddVibrationObserver([this] { times_.push_back(clock_ ? clock_() : -1.0); });
}

// The observer captures this, so it must be removed before the members go.
VibrationRecorder::~VibrationRecorder() { Handheld::RemoveVibrationObserver(observer_); }

}  // namespace Engine
