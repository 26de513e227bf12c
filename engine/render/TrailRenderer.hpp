#pragma once
// A streak left behind a moving object: world positions recorded once a frame (after
// LateUpdate), each living `time` seconds of game time, drawn as a strip whose width and colour
// run from start (at the object) to end (the oldest point) over the trail's length. Points stay
// where they were recorded: the trail does not move with its object.
#include <deque>
#include <vector>

#include "engine/render/Renderer.hpp"
#include "engine/render/backend/RenderTypes.hpp"

namespace Engine {

class TrailRenderer : public Renderer {
 public:
  bool emitting = true;
  /// Seconds a point lives.
  float time = 5.0f;
  /// World units.
  float startWidth = 1.0f;
  float endWidth = 0.0f;
  Color startColor = Color::White();
  Color endColor = {1.0f, 1.0f, 1.0f, 0.0f};
  /// A new point is recorded once the object has moved this far (world units) from the last one.
  float minVertexDistance = 0.05f;

  /// Forgets every point.
  void Clear() { points_.clear(); }
  size_t positionCount() const { return points_.size(); }
  Vector2 GetPosition(size_t i) const { return points_[i].position; }

  void OnEnable() override;
  void LateUpdate() override;
  void Draw(RenderContext& ctx) override;

 private:
  struct Point {
    Vector2 position;
    double born;
  };
  void DropExpired(double now);
  /// Points from the head (the object, while emitting) to the tail.
  void GatherPath(std::vector<Vector2>& path) const;
  void BuildStrip(const std::vector<Vector2>& path, const Matrix2D& toScreen);

  std::deque<Point> points_;  // oldest first
  std::vector<Vector2> path_;
  std::vector<float> along_;  // distance from the head, per path point
  std::vector<Vertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace Engine
