// The radial fill shapes, checked by which points of the unit square (y up) they contain.
#include <gtest/gtest.h>

#include "engine/render/backend/FillGeometry.hpp"

namespace Engine {
namespace {

bool FanContains(const FillFan& fan, Vector2 p) {
  for (int i = 1; i + 1 < fan.count; ++i) {
    Vector2 a = fan.points[0], b = fan.points[i], c = fan.points[i + 1];
    auto cross = [](Vector2 o, Vector2 u, Vector2 v) {
      return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x);
    };
    float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
    bool hasNeg = d1 < 0 || d2 < 0 || d3<0, hasPos = d1> 0 || d2 > 0 || d3 > 0;
    if (!(hasNeg && hasPos)) return true;
  }
  return false;
}

TEST(FillGeometry, RadialFansStartAtTheirOriginAndSweepTheRightWay) {
  const struct {
    SpriteFill fill;
    Vector2 inside, outside;
  } cases[] = {
      // Radial90 from the bottom-left corner: clockwise starts along the left edge.
      {{FillMethod::Radial90, 0, true, 0.5f}, {0.2f, 0.8f}, {0.8f, 0.2f}},
      {{FillMethod::Radial90, 0, false, 0.5f}, {0.8f, 0.2f}, {0.2f, 0.8f}},
      {{FillMethod::Radial90, 2, true, 0.5f}, {0.8f, 0.2f}, {0.2f, 0.8f}},  // from top-right
      // Radial180 about the bottom midpoint: clockwise starts on the left.
      {{FillMethod::Radial180, 0, true, 0.25f}, {0.1f, 0.3f}, {0.4f, 0.9f}},
      {{FillMethod::Radial180, 1, true, 0.5f}, {0.5f, 0.9f}, {0.5f, 0.1f}},   // about the left midpoint
      {{FillMethod::Radial360, 1, true, 0.25f}, {0.9f, 0.2f}, {0.9f, 0.8f}},  // from 3 o'clock
      {{FillMethod::Radial360, 3, false, 0.125f}, {0.1f, 0.4f}, {0.1f, 0.6f}},
      {{FillMethod::Radial360, 0, true, 0.9f}, {0.9f, 0.1f}, {0.55f, 0.05f}},
      {{FillMethod::Radial360, 9, true, 0.25f}, {0.2f, 0.2f}, {0.8f, 0.2f}},  // bad origin counts as 0
  };
  for (const auto& c : cases) {
    FillFan fan = RadialFillFan(c.fill);
    SCOPED_TRACE(testing::Message() << "method " << int(c.fill.method) << " origin " << c.fill.origin
                                    << " cw " << c.fill.clockwise << " amount " << c.fill.amount);
    EXPECT_TRUE(FanContains(fan, c.inside));
    EXPECT_FALSE(FanContains(fan, c.outside));
  }
}

TEST(FillGeometry, FullSweepsCoverTheSquareAndEmptyOnesNothing) {
  for (FillMethod m : {FillMethod::Radial90, FillMethod::Radial180, FillMethod::Radial360}) {
    for (int origin = 0; origin < 4; ++origin) {
      FillFan fan = RadialFillFan({m, origin, origin % 2 == 0, 1.0f});
      for (Vector2 p : {Vector2{0.05f, 0.05f}, Vector2{0.95f, 0.05f}, Vector2{0.95f, 0.95f},
                        Vector2{0.05f, 0.95f}, Vector2{0.5f, 0.6f}}) {
        EXPECT_TRUE(FanContains(fan, p)) << int(m) << " " << origin << " " << p.x << "," << p.y;
      }
    }
    EXPECT_EQ(RadialFillFan({m, 0, true, 0.0f}).count, 0);
  }
}

}  // namespace
}  // namespace Engine
