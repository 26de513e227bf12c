/*
 * Tests the numbers of a path template and reports those out of range to the load context, under a
 * pointer to the field. CheckRange compares one value and words the message; CheckPath applies it
 * to waits, speeds and scales, and tests the looping rule and the way points itself. CheckPath
 * does not look at CheckRange's results, so one bad value does not skip the checks after it.
 */
#include "game/paths/PathRules.hpp"

#include <cmath>
#include <cstdio>

#include "engine/core/GameObjectCore.hpp"
#include "engine/core/Transform.hpp"
#include "game/paths/Path.hpp"

namespace Swatfall::Game {

namespace {

constexpr double kMaxWaitSeconds = 3600.0;
constexpr double kMaxSpeed = 1000.0;
constexpr double kMaxAnimatorSpeed = 100.0;
constexpr double kMaxScale = 100.0;

std::string Number(double v) {
  char text[32];
  // Prints up to six significant digits without trailing zeros, so a limit of 3600.0 reads "3600"
  // in the message.
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

}  // namespace

bool CheckRange(double value, double lo, double hi, const char* what, Engine::LoadContext& ctx,
                const std::string& pointer) {
  // Both ends are allowed. NaN fails both comparisons and so is reported too.
  if (value >= lo && value <= hi) return true;
  ctx.Error(pointer, std::string("expected ") + what + " from " + Number(lo) + " to " + Number(hi) +
                         ", got " + Number(value));
  return false;
}

void CheckPath(const Path& path, Engine::LoadContext& ctx, const std::string& p) {
  CheckRange(path.delayBeforeInsantiate, 0, kMaxWaitSeconds, "seconds", ctx, p + "/delayBeforeInsantiate");
  CheckRange(path.waveDelayTime, 0, kMaxWaitSeconds, "seconds", ctx, p + "/waveDelayTime");
  CheckRange(path.waveItemDelayTime, 0, kMaxWaitSeconds, "seconds", ctx, p + "/waveItemDelayTime");
  // A looping path with no pause anywhere would spawn its waves without end in one frame.
  if (path.instantiateMode == Path::InstantiateMode::LOOP && path.waveDelayTime <= 0.0f &&
      path.waveItemDelayTime <= 0.0f)
    ctx.Error(p + "/waveDelayTime",
              "a looping path needs a pause between its waves (waveDelayTime or waveItemDelayTime above 0), "
              "or it would spawn without end in one frame");
  CheckRange(path.objectsSpeed, 0, kMaxSpeed, "world units a second", ctx, p + "/objectsSpeed");
  CheckRange(path.objectsAnimatorSpeed, 0, kMaxAnimatorSpeed, "a playback speed", ctx,
             p + "/objectsAnimatorSpeed");
  // Negative scales pass, which permits mirrored creatures.
  CheckRange(path.objectsScale.x, -kMaxScale, kMaxScale, "a scale", ctx, p + "/objectsScale/0");
  CheckRange(path.objectsScale.y, -kMaxScale, kMaxScale, "a scale", ctx, p + "/objectsScale/1");
  for (size_t i = 0; i < path.points.size(); ++i) {
    const Engine::Transform* point = path.points[i].get();
    if (!point) continue;
    const Engine::Vector3 at = point->position();
    // The limit applies to the largest single coordinate, not the straight distance: (900, -900,
    // 0) gives 900 and passes, though it lies about 1273 units away.
    const float farthest = std::fmax(std::fabs(at.x), std::fmax(std::fabs(at.y), std::fabs(at.z)));
    if (!(farthest <= kMaxWayPointDistance))
      ctx.Error(p + "/points/" + std::to_string(i),
                "way point \"" + point->gameObject().name() + "\" lies at (" + Number(at.x) + ", " +
                    Number(at.y) + ", " + Number(at.z) + "), farther than " + Number(kMaxWayPointDistance) +
                    " world units from the origin");
  }
}

}  // namespace Swatfall::Game
