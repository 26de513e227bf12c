#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "utility/Bezier.hpp"

namespace Engine {
// Readable failures for points; static so that other suites may print vectors their own way.
static void PrintTo(const Vector3& v, std::ostream* os) {
  *os << "(" << v.x << ", " << v.y << ", " << v.z << ")";
}
}  // namespace Engine

namespace Swatfall::Utility {
namespace {

using Engine::Vector3;
using Points = std::vector<Vector3>;

void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

// Index of `p` in `points`, or -1.
int IndexOf(const Points& points, Vector3 p) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (points[i] == p) return static_cast<int>(i);
  }
  return -1;
}

TEST(BezierTest, TwoPointsMakeOneStraightCurveSplitOnceAtItsMiddle) {
  const Vector3 a{1, 2, 3}, b{5, -2, 3};
  Bezier bezier;
  bezier.Interpolate({a, b}, 0.3f);

  const Points expectedControls{a, a + (b - a) * 0.3f, b - (b - a) * 0.3f, b};
  EXPECT_EQ(bezier.GetControlPoints(), expectedControls);
  EXPECT_EQ(bezier.GetDrawingPoints0().size(), 11u);  // one curve

  const Points line = bezier.GetDrawingPoints2();
  ASSERT_EQ(line.size(), 3u);
  EXPECT_EQ(line[0], a);
  ExpectNear(line[1], (a + b) * 0.5f, "forced middle point");
  EXPECT_EQ(line[2], b);
}

TEST(BezierTest, ChordsShorterThanATenthAreNotSplit) {
  const struct {
    Vector3 a, b;
    std::size_t points;
  } cases[] = {
      {{0, 0, 0}, {0.09f, 0, 0}, 2},
      {{0, 0, 0}, {0.06f, 0.06f, 0.06f}, 3},  // squared length 0.0108: split
      {{0, 0, 0}, {0.1f, 0, 0}, 3},           // squared length 0.01 is not below the limit
      {{2, 2, 0}, {2, 2, 0}, 2},              // equal points keep both (equal) anchors
  };
  for (const auto& c : cases) {
    Bezier bezier;
    bezier.Interpolate({c.a, c.b}, 0.3f);
    const Points line = bezier.GetDrawingPoints2();
    EXPECT_EQ(line.size(), c.points) << c.b.x;
    EXPECT_EQ(line.front(), c.a);
    EXPECT_EQ(line.back(), c.b);
  }
}

TEST(BezierTest, InnerPointsGetHandlesAlongTheNeighbourDirection) {
  const Vector3 p0{0, 0, 0}, p1{2, 0, 0}, p2{2, 1, 0};
  Bezier bezier;
  bezier.Interpolate({p0, p1, p2}, 0.5f);
  const Points& c = bezier.GetControlPoints();
  ASSERT_EQ(c.size(), 7u);
  const Vector3 t = Vector3{2, 1, 0} / std::sqrt(5.0f);  // unit of p2 - p0
  ExpectNear(c[1], {1, 0, 0}, "start handle: half the first chord");
  ExpectNear(c[2], p1 - t * (0.5f * 2.0f), "left handle: half the left chord long");
  EXPECT_EQ(c[3], p1);
  ExpectNear(c[4], p1 + t * (0.5f * 1.0f), "right handle: half the right chord long");
  ExpectNear(c[5], {2, 0.5f, 0}, "end handle: half the last chord");
  // A point with coinciding neighbours has no direction: both handles sit on it.
  bezier.Interpolate({p0, p1, p0}, 0.5f);
  EXPECT_EQ(bezier.GetControlPoints()[2], p1);
  EXPECT_EQ(bezier.GetControlPoints()[4], p1);
}

TEST(BezierTest, PolylinePassesThroughEveryInputPointOnceAndInOrder) {
  for (int n = 2; n <= 7; ++n) {
    Points input;
    for (int i = 0; i < n; ++i) input.push_back({1.5f * i, (i % 2 == 0 ? -1.0f : 2.0f) * 0.7f, 0.1f * i});
    Bezier bezier;
    bezier.Interpolate(input, 0.3f);
    EXPECT_EQ(bezier.GetControlPoints().size(), static_cast<std::size_t>(3 * n - 2)) << n;
    EXPECT_EQ(bezier.GetDrawingPoints0().size(), static_cast<std::size_t>(1 + 10 * (n - 1))) << n;

    const Points line = bezier.GetDrawingPoints2();
    int previous = -1;
    for (const Vector3& p : input) {
      const int at = IndexOf(line, p);
      EXPECT_GT(at, previous) << "input point missing or out of order, n = " << n;
      previous = at;
    }
    EXPECT_EQ(line.front(), input.front());
    EXPECT_EQ(line.back(), input.back());
    for (std::size_t i = 1; i < line.size(); ++i)
      EXPECT_NE(line[i], line[i - 1]) << "repeated point, n = " << n;
  }
}

TEST(BezierTest, BendsGetDenserPointsThanStraightStretches) {
  // One curve: straight handles from the start, then a hairpin near the end.
  Bezier bezier;
  bezier.SetControlPoints({{0, 0, 0}, {6, 0, 0}, {10, 2, 0}, {8, 0.5f, 0}});
  const Points line = bezier.GetDrawingPoints2();
  float longest = 0, shortest = 1e9f;
  int nearBend = 0, farFromBend = 0;
  for (std::size_t i = 1; i < line.size(); ++i) {
    const float length = Vector3::Distance(line[i], line[i - 1]);
    longest = std::max(longest, length);
    shortest = std::min(shortest, length);
    (line[i].x > 7 ? nearBend : farFromBend)++;
  }
  EXPECT_GT(nearBend, 2 * farFromBend);
  EXPECT_GT(longest, 4 * shortest);
  EXPECT_GT(shortest, 0.0f);
  // Consecutive points are ordered by t: each lies on the curve after the one before.
  for (std::size_t i = 1; i < line.size(); ++i) EXPECT_NE(line[i], line[i - 1]);
}

TEST(BezierTest, CubicPointFollowsTheFormulaWithoutClampingT) {
  const Vector3 p0{0, 0, 0}, p1{1, 2, 0}, p2{3, 2, 1}, p3{4, 0, 2};
  Bezier bezier;
  bezier.SetControlPoints({p0, p1, p2, p3});
  EXPECT_EQ(bezier.CalculateBezierPoint(0, 0.0f), p0);
  EXPECT_EQ(bezier.CalculateBezierPoint(0, 1.0f), p3);
  ExpectNear(bezier.CalculateBezierPoint(0, 0.5f), (p0 + p1 * 3.0f + p2 * 3.0f + p3) / 8.0f, "t = 0.5");
  // t = 2: u = -1, so -p0 + 3*(1*2)*p1 ... = -p0 + 6 p1 - 12 p2 + 8 p3.
  ExpectNear(bezier.CalculateBezierPoint(0, 2.0f), -p0 + p1 * 6.0f - p2 * 12.0f + p3 * 8.0f, "t = 2");
  // A curve the control points do not hold reads as the zero vector, not as memory past the end.
  EXPECT_EQ(bezier.CalculateBezierPoint(1, 0.5f), Vector3{});
  EXPECT_EQ(bezier.CalculateBezierPoint(-1, 0.5f), Vector3{});
}

TEST(BezierTest, UniformSamplersGiveTheStartAnchorThenTenPointsPerCurve) {
  Bezier bezier;
  bezier.Interpolate({{0, 0, 0}, {3, 1, 0}, {5, -2, 0}}, 0.3f);
  const Points uniform = bezier.GetDrawingPoints0();
  ASSERT_EQ(uniform.size(), 21u);
  EXPECT_EQ(uniform[0], bezier.CalculateBezierPoint(0, 0.0f));
  for (int curve = 0; curve < 2; ++curve) {
    for (int j = 1; j <= 10; ++j) {
      EXPECT_EQ(uniform[curve * 10 + j], bezier.CalculateBezierPoint(curve, static_cast<float>(j) / 10.0f));
    }
  }
  EXPECT_EQ(bezier.GetDrawingPoints1(), uniform);
}

TEST(BezierTest, CurveCountFollowsTheNumberOfControlPoints) {
  const struct {
    std::size_t controls;
    std::size_t curves;
  } cases[] = {{0, 0}, {1, 0}, {3, 0}, {4, 1}, {5, 1}, {6, 1}, {7, 2}, {10, 3}};
  for (const auto& c : cases) {
    Points controls;
    for (std::size_t i = 0; i < c.controls; ++i) controls.push_back({float(i), float(i * i % 5), 0});
    Bezier bezier;
    bezier.SetControlPoints(controls);
    const std::size_t uniformSize = c.curves == 0 ? 0 : 1 + 10 * c.curves;
    EXPECT_EQ(bezier.GetDrawingPoints0().size(), uniformSize) << c.controls;
    EXPECT_EQ(bezier.GetDrawingPoints1(), bezier.GetDrawingPoints0()) << c.controls;
    const Points line = bezier.GetDrawingPoints2();
    if (c.curves == 0) {
      EXPECT_TRUE(line.empty()) << c.controls;
    } else {
      EXPECT_EQ(line.back(), controls[3 * c.curves]) << "extra entries are ignored: " << c.controls;
    }
  }
}

TEST(BezierTest, ControlPointListIsLiveAndEachFillReplacesIt) {
  Bezier bezier;
  bezier.Interpolate({{0, 0, 0}, {4, 0, 0}, {8, 0, 0}}, 0.3f);
  const Points* list = &bezier.GetControlPoints();

  bezier.GetControlPoints()[3] = {4, 3, 0};  // move the shared anchor
  EXPECT_NE(IndexOf(bezier.GetDrawingPoints2(), {4, 3, 0}), -1);

  // Shortening the list behind the curve count's back: sampling stays within it.
  bezier.GetControlPoints().resize(5);
  EXPECT_EQ(bezier.GetDrawingPoints0().size(), 11u);
  EXPECT_EQ(bezier.GetDrawingPoints2().back(), (Vector3{4, 3, 0}));

  bezier.SetControlPoints({});
  EXPECT_EQ(&bezier.GetControlPoints(), list);
  EXPECT_TRUE(bezier.GetDrawingPoints2().empty());
  bezier.Interpolate({{1, 1, 1}}, 0.3f);  // too few points: no curves, nothing stale
  EXPECT_TRUE(bezier.GetControlPoints().empty());
  EXPECT_TRUE(bezier.GetDrawingPoints0().empty());
  EXPECT_TRUE(bezier.GetDrawingPoints2().empty());
}

TEST(BezierTest, SamplePointsThinsATraceAndInterpolatesItLastFirst) {
  Points trace;
  for (int i = 0; i <= 10; ++i) trace.push_back({0.1f * i, 0, 0});
  Bezier bezier;
  // Kept: the first point, then 0.5 (the first more than 0.5 from the first); 1.0 is the last.
  bezier.SamplePoints(trace, 0.0f, 0.25f, 0.3f);
  const Points& c = bezier.GetControlPoints();
  ASSERT_EQ(c.size(), 7u);
  EXPECT_EQ(c[0], trace[10]);
  ExpectNear(c[3], trace[5], "middle kept point");
  EXPECT_EQ(c[6], trace[0]);
}

TEST(BezierTest, SamplePointsEvensOutTheLastTwoChords) {
  const struct {
    Points trace;
    Points kept;  // the anchors handed to Interpolate, last point first
  } cases[] = {
      // Chords 1 and 2 at the end: the last kept point moves 0.5 towards the end.
      {{{0, 0, 0}, {1, 0, 0}, {3, 0, 0}}, {{3, 0, 0}, {1.5f, 0, 0}, {0, 0, 0}}},
      {{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, {{3, 0, 0}, {2, 0, 0}, {1, 0, 0}, {0, 0, 0}}},
      // Only the first point is kept: the curve runs from the last point straight to it.
      {{{0, 0, 0}, {2, 1, 0}}, {{2, 1, 0}, {0, 0, 0}}},
  };
  for (const auto& c : cases) {
    Bezier bezier;
    bezier.SamplePoints(c.trace, 0.0f, 0.0f, 0.3f);
    const Points& controls = bezier.GetControlPoints();
    ASSERT_EQ(controls.size(), 3 * c.kept.size() - 2);
    for (std::size_t i = 0; i < c.kept.size(); ++i) ExpectNear(controls[3 * i], c.kept[i], "kept anchor");
  }

  Bezier bezier;
  bezier.Interpolate({{0, 0, 0}, {1, 0, 0}}, 0.3f);
  bezier.SamplePoints({{5, 5, 5}}, 0.0f, 0.0f, 0.3f);  // too short: nothing changes
  EXPECT_EQ(bezier.GetControlPoints().size(), 4u);
  EXPECT_EQ(bezier.GetControlPoints()[0], (Vector3{0, 0, 0}));
}

TEST(BezierTest, FarAwayCurveStillEnds) {
  // At 1e8 a float step is 8 units, so rounding alone makes every chord long and every bend
  // sharp; halving must stop once the parameter interval can no longer be halved.
  Bezier bezier;
  bezier.SetControlPoints({{1e8f, 0, 0}, {1e8f, 0, 0}, {1e8f, 0, 0}, {1e8f + 64, 0, 0}});
  const Points line = bezier.GetDrawingPoints2();
  EXPECT_EQ(line.front(), (Vector3{1e8f, 0, 0}));
  EXPECT_EQ(line.back(), (Vector3{1e8f + 64, 0, 0}));
}

TEST(BezierTest, OneHugeWayPointBoundsTheWork) {
  // A way point at 1e18 (1e20 alike, with infinities) once meant about 2^24 points inserted mid-list:
  // minutes, then no memory.
  Bezier bezier;
  bezier.Interpolate({{0, 0, 0}, {1e18f, 3, 0}, {4, -2, 0}}, 0.3f);
  const Points line = bezier.GetDrawingPoints2();
  EXPECT_LE(line.size(), 2u * 16384u + 1u);
  EXPECT_EQ(line.front(), (Vector3{0, 0, 0}));
  EXPECT_EQ(line.back(), (Vector3{4, -2, 0}));
}

}  // namespace
}  // namespace Swatfall::Utility
