#pragma once
// Turns a few authored points into a dense polyline of cubic Bezier curves. Paths fit curves
// through their way points once (Interpolate with scale 0.3) and keep the adaptive polyline
// (GetDrawingPoints2); creatures then walk it point by point.
#include <vector>

#include "engine/core/Math.hpp"

namespace Swatfall::Utility {

class Bezier {
 public:
  using Vector3 = Engine::Vector3;

  /// Replaces the control points (anchor, control, control, anchor, ...). Curve i uses entries
  /// 3i to 3i + 3; entries past the last whole curve are ignored.
  void SetControlPoints(const std::vector<Vector3>& newControlPoints);
  /// The live list, not a copy: changes made through it are seen by the next sampling. The curve
  /// count is not recomputed; sampling never reads past the end of the list.
  std::vector<Vector3>& GetControlPoints() { return controlPoints; }

  /// Fits one curve between each pair of neighbouring points, with handles `scale` times the
  /// chord on each side. Fewer than 2 points leave no curves.
  void Interpolate(const std::vector<Vector3>& segmentPoints, float scale);
  /// Thins a dense trace (kept points are more than sqrt(minSqrDistance) from the next point and
  /// sqrt(maxSqrDistance) from the last kept one), then interpolates the kept points, last first.
  /// Fewer than 2 points change nothing.
  void SamplePoints(const std::vector<Vector3>& sourcePoints, float minSqrDistance, float maxSqrDistance,
                    float scale);

  /// The point of curve `curveIndex` at parameter t (not clamped). The zero vector for a curve
  /// the control points do not hold.
  Vector3 CalculateBezierPoint(int curveIndex, float t) const;

  /// 10 samples per curve at t = 0.1 ... 1.0, after the start anchor: 1 + 10 * curves points.
  std::vector<Vector3> GetDrawingPoints0() const;
  /// The same points as GetDrawingPoints0, walking the control points instead of the curve count.
  std::vector<Vector3> GetDrawingPoints1() const;
  /// Adaptive polyline of all curves: split until each bend is under about 8 degrees or each
  /// chord under 0.1, always at least once per curve; shared anchors appear once.
  std::vector<Vector3> GetDrawingPoints2() const;

 private:
  static constexpr int SEGMENTS_PER_CURVE = 10;
  static constexpr float MINIMUM_SQR_DISTANCE = 0.01f;
  static constexpr float DIVISION_THRESHOLD = -0.99f;
  // Narrowest parameter span the adaptive sampler still halves: its work bound.
  static constexpr float kMinimumSpan = 1.0f / 16384.0f;

  int DrawableCurveCount() const;
  std::vector<Vector3> FindDrawingPoints(int curveIndex) const;
  int FindDrawingPoints(int curveIndex, float t0, float t1, std::vector<Vector3>& pointList,
                        int insertionIndex) const;
  static Vector3 CalculateBezierPoint(float t, Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3);

  std::vector<Vector3> controlPoints;
  int curveCount = 0;
};

}  // namespace Swatfall::Utility
