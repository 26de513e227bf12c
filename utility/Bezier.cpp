#include "utility/Bezier.hpp"

#include <algorithm>
#include <cmath>

namespace Swatfall::Utility {

namespace {

using Engine::Vector3;

float SqrLength(Vector3 v) { return Vector3::Dot(v, v); }

int CurveCountOf(std::size_t controlPointCount) {
  // Truncates towards zero, so an empty list gives 0 curves, not -1 / 3 rounded down.
  return (static_cast<int>(controlPointCount) - 1) / 3;
}

}  // namespace

void Bezier::SetControlPoints(const std::vector<Vector3>& newControlPoints) {
  controlPoints.clear();
  controlPoints.insert(controlPoints.end(), newControlPoints.begin(), newControlPoints.end());
  curveCount = CurveCountOf(controlPoints.size());
}

void Bezier::Interpolate(const std::vector<Vector3>& segmentPoints, float scale) {
  controlPoints.clear();
  const std::size_t n = segmentPoints.size();
  if (n >= 2) {
    for (std::size_t i = 0; i < n; ++i) {
      const Vector3 p = segmentPoints[i];
      if (i == 0) {
        controlPoints.push_back(p);
        controlPoints.push_back(p + (segmentPoints[1] - p) * scale);
      } else if (i == n - 1) {
        controlPoints.push_back(p - (p - segmentPoints[i - 1]) * scale);
        controlPoints.push_back(p);
      } else {
        const Vector3 previous = segmentPoints[i - 1];
        const Vector3 next = segmentPoints[i + 1];
        const Vector3 tangent = (next - previous).Normalized();
        controlPoints.push_back(p - tangent * (scale * (p - previous).Length()));
        controlPoints.push_back(p);
        controlPoints.push_back(p + tangent * (scale * (next - p).Length()));
      }
    }
  }
  // Also for fewer than 2 points, so no stale curve count outlives the cleared list.
  curveCount = CurveCountOf(controlPoints.size());
}

void Bezier::SamplePoints(const std::vector<Vector3>& sourcePoints, float minSqrDistance,
                          float maxSqrDistance, float scale) {
  if (sourcePoints.size() < 2) return;
  std::vector<Vector3> stack{sourcePoints[0]};
  Vector3 candidate = sourcePoints[1];
  for (std::size_t i = 2; i < sourcePoints.size(); ++i) {
    if (SqrLength(candidate - sourcePoints[i]) > minSqrDistance &&
        SqrLength(stack.back() - sourcePoints[i]) > maxSqrDistance) {
      stack.push_back(candidate);
    }
    candidate = sourcePoints[i];
  }
  // The last kept point is moved along the end tangent to even out the two last chords. With only
  // the first point kept there is nothing to even out: the curve runs from the last point to it.
  if (stack.size() >= 2) {
    Vector3 p1 = stack.back();
    stack.pop_back();
    const Vector3 p0 = stack.back();
    const Vector3 tangent = (p0 - candidate).Normalized();
    const float d2 = (candidate - p1).Length();
    const float d1 = (p1 - p0).Length();
    p1 = p1 + tangent * ((d1 - d2) * 0.5f);
    stack.push_back(p1);
  }
  stack.push_back(candidate);
  Interpolate(std::vector<Vector3>(stack.rbegin(), stack.rend()), scale);
}

Vector3 Bezier::CalculateBezierPoint(float t, Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3) {
  const float u = 1.0f - t;
  return p0 * (u * u * u) + p1 * (3.0f * u * u * t) + p2 * (3.0f * u * t * t) + p3 * (t * t * t);
}

Vector3 Bezier::CalculateBezierPoint(int curveIndex, float t) const {
  if (curveIndex < 0 || static_cast<std::size_t>(curveIndex) * 3 + 3 >= controlPoints.size()) return {};
  const Vector3* p = &controlPoints[static_cast<std::size_t>(curveIndex) * 3];
  return CalculateBezierPoint(t, p[0], p[1], p[2], p[3]);
}

int Bezier::DrawableCurveCount() const {
  // The live list may have been shortened since the count was set.
  return std::min(curveCount, CurveCountOf(controlPoints.size()));
}

std::vector<Vector3> Bezier::GetDrawingPoints0() const {
  std::vector<Vector3> result;
  const int curves = DrawableCurveCount();
  for (int curveIndex = 0; curveIndex < curves; ++curveIndex) {
    if (curveIndex == 0) result.push_back(CalculateBezierPoint(0, 0.0f));
    for (int j = 1; j <= SEGMENTS_PER_CURVE; ++j) {
      result.push_back(
          CalculateBezierPoint(curveIndex, static_cast<float>(j) / static_cast<float>(SEGMENTS_PER_CURVE)));
    }
  }
  return result;
}

std::vector<Vector3> Bezier::GetDrawingPoints1() const {
  std::vector<Vector3> result;
  const int count = static_cast<int>(controlPoints.size());
  for (int i = 0; i < count - 3; i += 3) {
    const Vector3 p0 = controlPoints[i], p1 = controlPoints[i + 1];
    const Vector3 p2 = controlPoints[i + 2], p3 = controlPoints[i + 3];
    if (i == 0) result.push_back(CalculateBezierPoint(0.0f, p0, p1, p2, p3));
    for (int j = 1; j <= SEGMENTS_PER_CURVE; ++j) {
      const float t = static_cast<float>(j) / static_cast<float>(SEGMENTS_PER_CURVE);
      result.push_back(CalculateBezierPoint(t, p0, p1, p2, p3));
    }
  }
  return result;
}

std::vector<Vector3> Bezier::GetDrawingPoints2() const {
  std::vector<Vector3> result;
  const int curves = DrawableCurveCount();
  for (int curveIndex = 0; curveIndex < curves; ++curveIndex) {
    const std::vector<Vector3> curvePoints = FindDrawingPoints(curveIndex);
    // Each curve after the first starts on the previous one's end anchor.
    result.insert(result.end(), curvePoints.begin() + (curveIndex > 0 ? 1 : 0), curvePoints.end());
  }
  return result;
}

std::vector<Vector3> Bezier::FindDrawingPoints(int curveIndex) const {
  std::vector<Vector3> pointList{CalculateBezierPoint(curveIndex, 0.0f),
                                 CalculateBezierPoint(curveIndex, 1.0f)};
  FindDrawingPoints(curveIndex, 0.0f, 1.0f, pointList, 1);
  return pointList;
}

int Bezier::FindDrawingPoints(int curveIndex, float t0, float t1, std::vector<Vector3>& pointList,
                              int insertionIndex) const {
  const Vector3 left = CalculateBezierPoint(curveIndex, t0);
  const Vector3 right = CalculateBezierPoint(curveIndex, t1);
  if (SqrLength(left - right) < MINIMUM_SQR_DISTANCE) return 0;

  const float tMid = (t0 + t1) * 0.5f;
  // The chord test alone ends only near the limit of float precision for coordinates far beyond
  // any play area (about 2^24 points, inserted mid-list). A parameter span of 2^-14 bounds one
  // curve to 16384 points: a tenth-unit chord on a curve over 1600 units long, far more than any
  // authored path needs.
  if (!(t1 - t0 > kMinimumSpan)) return 0;
  const Vector3 mid = CalculateBezierPoint(curveIndex, tMid);
  const Vector3 leftDirection = (left - mid).Normalized();
  const Vector3 rightDirection = (right - mid).Normalized();
  // The second rule forces the first split of every curve, so a straight one keeps its middle.
  const bool split =
      Vector3::Dot(leftDirection, rightDirection) > DIVISION_THRESHOLD || std::fabs(tMid - 0.5f) < 0.0001f;
  if (!split) return 0;

  const int leftCount = FindDrawingPoints(curveIndex, t0, tMid, pointList, insertionIndex);
  pointList.insert(pointList.begin() + insertionIndex + leftCount, mid);
  const int rightCount = FindDrawingPoints(curveIndex, tMid, t1, pointList, insertionIndex + leftCount + 1);
  return leftCount + 1 + rightCount;
}

}  // namespace Swatfall::Utility
