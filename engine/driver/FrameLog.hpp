#pragma once
// Frame-time measurement. With SWATFALL_FRAME_LOG set to a file name, every frame of a windowed
// run appends a line to that file (flushed every second or so, so a run that is stopped from
// outside keeps what it measured):
//
//   <total> <draw> <flush> <present> <game cpu> <display cpu> <all cpu> <active scene>
//
// all in milliseconds: total since the previous frame began; draw, the game handing its draws to
// SDL; flush, SDL working through them (OpenGL: the driver taking them in; software: rasterising
// them); present, the swap to the display and the wait for it; game cpu, this thread's CPU over
// the frame less what it spent in flush and present; display cpu, what it spent there; all cpu,
// every thread of the process over
// the frame (a software GL driver rasterises on threads of its own). total less flush and present
// is the wall time of the game's own work.
//
// With SWATFALL_DRAW_LOG set to a file name, the draw calls of one drawn frame in
// SWATFALL_DRAW_LOG_EVERY (default 16) go to that file (DrawRecorder), for the floor program
// bench/floor/frame_floor.c to replay. scripts/frame-times.py reads both. Nothing is measured
// when the variables are not set.
#include <string_view>

namespace Engine {
class Runtime;
}

namespace Engine::FrameLog {

/// Turns the render system's timing (and the draw log) on when the variables ask for them.
void Watch(Runtime& runtime);
/// Call at the start of each frame with the scene it runs in; logs the frame before.
void FrameBegins(std::string_view scene);
/// Call at the end of each frame; takes what its drawing cost from the render system.
void FrameEnds(Runtime& runtime);

}  // namespace Engine::FrameLog
