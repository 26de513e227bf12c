#pragma once
// Start-up measurement: when the launcher sets SWATFALL_LAUNCH_NS (its CLOCK_MONOTONIC in
// nanoseconds), the first drawn frame prints "first-frame wall_ms=W cpu_ms=C" on stderr, the
// same line bench/floor/start_floor.c prints, so scripts/start-time.py can compare the two.

namespace Engine::StartReport {

/// Call after each drawn frame; prints once per process, and only when asked for.
void AfterDrawnFrame();

}  // namespace Engine::StartReport
