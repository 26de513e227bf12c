#pragma once
// What an authored path template must hold for play to stay sane: finite way points within the
// play field's reach, and waits, speeds and scales in ranges that a level can use. Checked when
// the template is loaded, so a bad value is a content error naming file and pointer instead of
// a curve that never finishes or a wave that never comes.
#include <string>

#include "engine/content/LoadContext.hpp"

namespace Swatfall::Game {

class Path;

/// Farthest a way point may lie from the origin on any axis, in world units (the camera shows
/// about 10 each way).
inline constexpr float kMaxWayPointDistance = 1000.0f;

void CheckPath(const Path& path, Engine::LoadContext& ctx, const std::string& pointer);

/// Reports a number outside [lo, hi] at `pointer`; true when it is inside.
bool CheckRange(double value, double lo, double hi, const char* what, Engine::LoadContext& ctx,
                const std::string& pointer);

}  // namespace Swatfall::Game
