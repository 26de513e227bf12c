/*
 * Records an object's world positions over time and draws them as a triangle strip. LateUpdate
 * drops old points and adds new ones; Draw drops old points again, gathers a path from head to
 * tail, builds vertices and indices from it and submits them. The path and geometry buffers are
 * members, refilled on each draw so their storage can be reused.
 */
#include "engine/render/TrailRenderer.hpp"

#include "engine/content/Registry.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/backend/Graphics.hpp"

namespace Engine {

// A pooled or re-activated trail starts afresh rather than joining its old place to the new one.
void TrailRenderer::OnEnable() { points_.clear(); }

// Points are stored in order of birth, so the loop can stop at the first one still young enough. A
// negative `time` counts as 0.
void TrailRenderer::DropExpired(double now) {
  const double life = std::max(time, 0.0f);
  while (!points_.empty() && now - points_.front().born > life) points_.pop_front();
}

void TrailRenderer::LateUpdate() {
  const double now = Component::time().timeAsDouble();
  DropExpired(now);
  // Expiry comes before this test, so a trail that has stopped emitting still fades away.
  if (!emitting) return;
  const Vector2 here = transform().position();
  // Distance is measured from the last recorded point, not the last frame, so slow movement adds
  // up: at 0.02 units a frame and a minimum of 0.05, the third frame (0.06) records. An empty
  // trail records at once.
  if (points_.empty() ||
      Vector2::Distance(points_.back().position, here) >= std::max(minVertexDistance, 0.0f))
    points_.push_back({here, now});
}

void TrailRenderer::GatherPath(std::vector<Vector2>& path) const {
  path.clear();
  if (emitting) {
    // The head follows the object between recorded points, so the trail stays attached to it.
    const Vector2 here = transform().position();
    // The head is skipped when it equals the newest point, which would otherwise give a segment of
    // zero length.
    if (points_.empty() || points_.back().position != here) path.push_back(here);
  }
  for (auto it = points_.rbegin(); it != points_.rend(); ++it) path.push_back(it->position);
}

// `path` must not be empty, since along.back() is read; Draw makes sure of at least two points.
// Widths are applied in world units before `toScreen`, so they scale with the view.
void TrailRenderer::BuildStrip(const std::vector<Vector2>& path, const Matrix2D& toScreen) {
  vertices_.clear();
  indices_.clear();
  std::vector<float>& along = along_;
  along.assign(path.size(), 0.0f);
  for (size_t i = 1; i < path.size(); ++i) along[i] = along[i - 1] + Vector2::Distance(path[i - 1], path[i]);
  const float length = along.back();
  // Keeps the division by `length` below away from zero; the index list stays empty and Draw then
  // submits nothing.
  if (length <= 1e-6f) return;
  for (size_t i = 0; i < path.size(); ++i) {
    // The strip's side at a point is perpendicular to the average of its two segments.
    const Vector2 prev = path[i > 0 ? i - 1 : i], next = path[i + 1 < path.size() ? i + 1 : i];
    Vector2 dir = (prev - next).Normalized();
    // Where the path doubles back, both neighbours can coincide and give no direction, so the x
    // axis stands in.
    if (dir == Vector2{}) dir = {1.0f, 0.0f};
    const Vector2 side{-dir.y, dir.x};
    // Uses distance rather than point count: points at 0, 1 and 4 units get t = 0, 0.25 and 1, so
    // widths from 1 to 0 give half widths 0.5, 0.375 and 0.
    const float t = along[i] / length;
    const float half = Mathf::Lerp(startWidth, endWidth, t) * 0.5f;
    const Color c = Color::Lerp(startColor, endColor, t);
    vertices_.push_back({toScreen.MultiplyPoint(path[i] + side * half), c, {0.0f, 0.0f}});
    vertices_.push_back({toScreen.MultiplyPoint(path[i] - side * half), c, {0.0f, 0.0f}});
  }
  for (int i = 0; i + 1 < static_cast<int>(path.size()); ++i) {
    // Point i owns vertices 2i and 2i + 1. Segment 1 has a = 2 and yields triangles 2, 3, 4 and 3,
    // 5, 4.
    const int a = 2 * i;
    indices_.insert(indices_.end(), {a, a + 1, a + 2, a + 1, a + 3, a + 2});
  }
}

void TrailRenderer::Draw(RenderContext& ctx) {
  DropExpired(Component::time().timeAsDouble());
  GatherPath(path_);
  if (path_.size() < 2) return;
  BuildStrip(path_, ctx.worldToScreen);
  if (!indices_.empty()) ctx.graphics.DrawGeometry(nullptr, vertices_, indices_);
}

ENGINE_REGISTER(TrailRenderer) {
  type.Base("Renderer");
  type.Field("emitting", &TrailRenderer::emitting);
  type.Field("time", &TrailRenderer::time);
  type.Field("startWidth", &TrailRenderer::startWidth);
  type.Field("endWidth", &TrailRenderer::endWidth);
  type.Field("startColor", &TrailRenderer::startColor);
  type.Field("endColor", &TrailRenderer::endColor);
  type.Field("minVertexDistance", &TrailRenderer::minVertexDistance);
  type.Method("Clear", &TrailRenderer::Clear);
}

}  // namespace Engine
