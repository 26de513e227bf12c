#pragma once
// CPU time used so far, for measuring where a frame's time goes: this thread's alone, or every
// thread of the process (a software GL driver rasterises on threads of its own). Both are 0 where
// the system has no such clock (the web page), so a caller can tell "not measured" from a figure.
namespace Engine::CpuTime {

/// Seconds of CPU the calling thread has used.
double ThreadSeconds();
/// Seconds of CPU all threads of this process have used.
double ProcessSeconds();

}  // namespace Engine::CpuTime
