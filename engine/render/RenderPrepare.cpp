// RenderSystem's preparation: the rasters a subtree or a template will need, queued ahead of the
// frame that first draws them.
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

void RenderSystem::PrepareTemplate(const GameObject& tpl, const Matrix2D& placement,
                                   std::span<const std::shared_ptr<Sprite>> alsoShown) {
  Collect([&](RenderContext& ctx) {
    const Matrix2D rootToScreen = ctx.worldToScreen * placement;
    const Matrix2D worldToRoot = tpl.transform().worldToLocal();
    CollectWorld(ctx, tpl, tpl, rootToScreen, worldToRoot);
    auto* r = tpl.GetComponent<SpriteRenderer>();
    if (!r) return;
    const std::shared_ptr<Sprite> own = r->sprite();
    for (const auto& sprite : alsoShown) {
      if (!sprite) continue;
      r->SetSprite(sprite);
      ctx.graphics.DrawSpriteAffine(*sprite, rootToScreen * worldToRoot * r->SpriteToWorld(), Color::White());
    }
    r->SetSprite(own);
  });
}

void RenderSystem::MakePreparedNow() {
  while (graphics_ && graphics_->MakeQueued(1.0)) {
  }
}

size_t RenderSystem::preparing() const { return graphics_ ? graphics_->queuedRasters() : 0; }

}  // namespace Engine
