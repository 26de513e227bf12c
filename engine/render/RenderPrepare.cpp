// RenderSystem's preparation: the rasters a subtree or a template will need, queued ahead of the
// frame that first draws them.
#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/anim/Animator.hpp"
#include "engine/anim/AnimatorController.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/backend/Graphics.hpp"
#include "engine/ui/Canvas.hpp"

namespace Engine {
namespace {

// Every sprite frame the animators on `go` give `target`'s sprite renderer.
void ForEachFrameOf(const GameObject& go, const GameObject& target,
                    const std::function<void(Sprite&)>& each) {
  for (const auto& c : go.components()) {
    const auto* animator = dynamic_cast<const Animator*>(c.get());
    if (!animator || !animator->controller) continue;
    for (const AnimationClip& clip : animator->controller->clips())
      for (const AnimationCurve& curve : clip.curves) {
        if (curve.property != AnimationProperty::Sprite || curve.spriteType != typeid(Sprite)) continue;
        const Transform* t = curve.path.empty() ? &go.transform() : go.transform().Find(curve.path);
        if (!t || &t->gameObject() != &target) continue;
        for (const auto& asset : curve.spriteAssets)
          if (asset) each(*static_cast<Sprite*>(asset.get()));
      }
  }
}

// The smallest and largest scale (x and y) each scale curve of the animators on `go` gives `go`.
void ForEachScaleRange(const GameObject& go, const std::function<void(Vector2, Vector2)>& each) {
  for (const auto& c : go.components()) {
    const auto* animator = dynamic_cast<const Animator*>(c.get());
    if (!animator || !animator->controller) continue;
    for (const AnimationClip& clip : animator->controller->clips())
      for (const AnimationCurve& curve : clip.curves) {
        if (curve.property != AnimationProperty::Scale || !curve.path.empty() || curve.keys.empty()) continue;
        Vector2 lo{1e30f, 1e30f}, hi{0.0f, 0.0f};
        for (const AnimationKey& k : curve.keys) {
          const Vector2 v{std::fabs(k.value[0]), std::fabs(curve.dims == 1 ? k.value[0] : k.value[1])};
          lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
          hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
        }
        if (hi.x > 0.0f && hi.y > 0.0f) each(lo, hi);
      }
  }
}

// The scales to prepare for the scale animations on `go`: its largest, then down by
// kReuseLargerAhead until the smallest is covered.
void ForEachScaleStep(const GameObject& go, const std::function<void(Vector2)>& each) {
  ForEachScaleRange(go, [&](Vector2 smallest, Vector2 largest) {
    constexpr float k = TextureCache::kReuseLargerAhead;
    for (Vector2 s = largest;; s = s / k) {
      each(s);
      if (s.x / k <= smallest.x && s.y / k <= smallest.y) break;
    }
  });
}

// Queues what the sprite renderers below `go` draw, `rootToScreen` mapping the root's local space.
void CollectWorld(RenderContext& ctx, const GameObject& root, const GameObject& go,
                  const Matrix2D& rootToScreen, const Matrix2D& worldToRoot) {
  for (const auto& c : go.components()) {
    auto* r = dynamic_cast<SpriteRenderer*>(c.get());
    if (!r) continue;
    const auto draw = [&] {
      if (r->sprite())
        ctx.graphics.DrawSpriteAffine(*r->sprite(), rootToScreen * worldToRoot * r->SpriteToWorld(),
                                      Color::White());
    };
    draw();
    // Each frame as the renderer would show it; its own sprite is put back after.
    const std::shared_ptr<Sprite> own = r->sprite();
    for (const GameObject* a = &go; a; a = a == &root ? nullptr : a->parent())
      ForEachFrameOf(*a, go, [&](Sprite& frame) {
        r->SetSprite(frame.shared_from_this());
        draw();
      });
    r->SetSprite(own);
    // A scale animation of its own object: from the largest scale down to the smallest, each
    // raster serving the sizes down to half of it (TextureCache::kReuseLargerAhead).
    if (&go == &root) continue;  // the root's scale is the caller's (PrepareTemplate)
    const Vector3 ls = go.transform().localScale();
    if (ls.x == 0.0f || ls.y == 0.0f) continue;
    const Matrix2D local = go.transform().localToWorld(), unlocal = go.transform().worldToLocal();
    ForEachScaleStep(go, [&](Vector2 scale) {
      const Matrix2D rescale = Matrix2D::TRS({}, 0.0f, {scale.x / ls.x, scale.y / ls.y});
      if (r->sprite())
        ctx.graphics.DrawSpriteAffine(
            *r->sprite(), rootToScreen * worldToRoot * local * rescale * unlocal * r->SpriteToWorld(),
            Color::White());
    });
  }
  for (const auto& child : go.children()) CollectWorld(ctx, root, *child, rootToScreen, worldToRoot);
}

}  // namespace

void RenderSystem::Collect(const std::function<void(RenderContext&)>& collect) {
  if (!graphics_) return;
  const Camera* camera = Camera::main(runtime_);
  if (!camera) return;
  const Rect vp = graphics_->viewport();
  const Vector2 size{vp.width, vp.height};
  RenderContext ctx{
      *graphics_, *camera, camera->WorldToViewportMatrix(size), camera->PixelsPerUnit(vp.height), size, {}};
  graphics_->SetCollecting(true);
  collect(ctx);
  graphics_->SetCollecting(false);
}

void RenderSystem::Prepare(GameObject& object) {
  Collect([&](RenderContext& ctx) {
    if (Canvas* canvas = Canvas::DrawingCanvasOf(object)) {
      canvas->CollectRasters(ctx, object);
      return;
    }
    CollectWorld(ctx, object, object, ctx.worldToScreen, Matrix2D{1, 0, 0, 1, 0, 0});
  });
}

void RenderSystem::PrepareTemplate(const GameObject& tpl, const Matrix2D& parentToWorld, Vector2 rootScale) {
  Collect([&](RenderContext& ctx) {
    const Matrix2D worldToRoot = tpl.transform().worldToLocal();
    const auto at = [&](Vector2 scale) {
      CollectWorld(ctx, tpl, tpl, ctx.worldToScreen * parentToWorld * Matrix2D::TRS({}, 0.0f, scale),
                   worldToRoot);
    };
    at(rootScale);
    ForEachScaleStep(tpl, at);  // a scale animation sets the root's scale itself
  });
}

void RenderSystem::PrepareTemplateLook(const GameObject& tpl, const Matrix2D& parentToWorld,
                                       Vector2 rootScale, std::shared_ptr<Sprite> look) {
  auto* r = tpl.GetComponent<SpriteRenderer>();
  if (!r || !look) return;
  Collect([&](RenderContext& ctx) {
    const std::shared_ptr<Sprite> own = r->sprite();
    r->SetSprite(look);
    const Matrix2D toScreen = ctx.worldToScreen * parentToWorld * Matrix2D::TRS({}, 0.0f, rootScale);
    ctx.graphics.DrawSpriteAffine(*look, toScreen * tpl.transform().worldToLocal() * r->SpriteToWorld(),
                                  Color::White());
    r->SetSprite(own);
  });
}

void RenderSystem::MakePreparedNow() {
  while (graphics_ && graphics_->MakeQueued(1.0)) {
  }
}

size_t RenderSystem::preparing() const { return graphics_ ? graphics_->queuedRasters() : 0; }

}  // namespace Engine
