#pragma once
// Frame-time measurement: with SWATFALL_FRAME_LOG set to a file name, every frame of the run
// appends a line "<milliseconds since the previous frame began> <active scene>" to that file
// (flushed every second or so, so a run that is stopped from outside keeps what it measured).
// scripts/frame-times.py reads it. Costs nothing when the variable is not set.
#include <string_view>

namespace Engine::FrameLog {

/// Call at the start of each frame with the scene it runs in; logs the frame before.
void FrameBegins(std::string_view scene);

}  // namespace Engine::FrameLog
