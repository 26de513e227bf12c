/*
 * Fits a root canvas over a camera's view, then draws its object tree by a recursive walk. Each
 * frame and each draw asks for a fit, which returns early while its recorded inputs are unchanged.
 * The walk passes one UiDrawContext down by reference: a node multiplies in its alpha and narrows
 * the clip, draws itself, then its children, and puts both values back for its siblings.
 * Collecting rasters uses the same walk with preparing set, while the cover test has its own
 * shallow one.
 */
#include "engine/ui/Canvas.hpp"

#include <cmath>

#include "engine/content/Registry.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/backend/Graphics.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/LayoutGroup.hpp"
#include "engine/ui/Mask.hpp"
#include "engine/ui/RectMask2D.hpp"
#include "engine/ui/UiGeometry.hpp"

namespace Engine {

namespace {
// Relative for large values and absolute for small ones: at 1920 the tolerance is about 0.038, and
// it never drops below 0.00001.
bool Near(float a, float b) {
  return std::fabs(a - b) <= 1e-5f * std::max(1.0f, std::fabs(a) + std::fabs(b));
}
bool Near(Vector2 a, Vector2 b) { return Near(a.x, b.x) && Near(a.y, b.y); }

// Sets the clip rect (viewport pixels) on the renderer; SDL's clip rect is relative to the
// viewport, and the whole viewport is what Graphics keeps set outside masks.
void ApplyClip(Graphics& g, const UiDrawContext& ui) {
  const Rect vp = g.viewport();
  const Rect r = ui.clipping ? ui.clip : Rect{0.0f, 0.0f, vp.width, vp.height};
  const int x0 = static_cast<int>(std::floor(r.x)), y0 = static_cast<int>(std::floor(r.y));
  // Rounds outwards so no partly covered pixel is lost: a span from 10.4 to 20.2 becomes start 10,
  // width 11.
  const SDL_Rect clip{x0, y0, static_cast<int>(std::ceil(r.xMax())) - x0,
                      static_cast<int>(std::ceil(r.yMax())) - y0};
  g.SetClipRect(clip);
}

struct NodeParts {
  float alpha = 1.0f;
  bool masks = false;
  bool hideOwnGraphics = false;
  LayoutGroup* layout = nullptr;
};

// Gathers in one pass what the node's live, enabled components mean for the walk. Alphas of
// several groups multiply, while the last layout group found wins.
NodeParts PartsOf(const GameObject& go) {
  NodeParts p;
  for (const auto& c : go.components()) {
    Component* comp = c.get();
    if (comp->destroyed() || !comp->enabled()) continue;
    if (auto* group = dynamic_cast<CanvasGroup*>(comp)) {
      p.alpha *= Mathf::Clamp01(group->alpha);
    } else if (auto* mask = dynamic_cast<Mask*>(comp)) {
      p.masks = true;
      p.hideOwnGraphics = !mask->showMaskGraphic;
    } else if (dynamic_cast<RectMask2D*>(comp)) {
      p.masks = true;
    } else if (auto* layout = dynamic_cast<LayoutGroup*>(comp)) {
      p.layout = layout;
    }
  }
  return p;
}
}  // namespace

void Canvas::Awake() { FitToMainCamera(); }
void Canvas::OnEnable() { FitToMainCamera(); }
void Canvas::LateUpdate() { FitToMainCamera(); }

// Disabled canvases above do not count, so a nested canvas becomes a root when those above it are
// switched off.
bool Canvas::isRootCanvas() const {
  for (const GameObject* g = gameObject().parent(); g; g = g->parent())
    if (const Canvas* c = g->GetComponent<Canvas>(); c && c->enabled()) return false;
  return true;
}

Canvas* Canvas::DrawingCanvasOf(const GameObject& go) {
  for (const GameObject* g = &go; g; g = g->parent())
    if (Canvas* c = g->GetComponent<Canvas>(); c && c->enabled() && c->sortsOnItsOwn()) return c;
  return nullptr;
}

// Uses the topmost enabled canvas, since that is the one fitted to the camera. The absolute value
// keeps the result positive under a flipped scale.
float Canvas::worldPerCanvasPixel() const {
  const Canvas* root = this;
  for (const GameObject* g = gameObject().parent(); g; g = g->parent())
    if (const Canvas* c = g->GetComponent<Canvas>(); c && c->enabled()) root = c;
  return std::fabs(root->transform().lossyScale().y);
}

void Canvas::FitToMainCamera() {
  if (const Camera* cam = Camera::main(runtime())) FitToCamera(*cam);
}

void Canvas::FitToCamera(const Camera& camera) {
  if (!isRootCanvas() || !transform().isRect()) return;
  auto& rt = static_cast<RectTransform&>(transform());
  FitInputs inputs{&camera,         camera.transform().version(), rt.version(), camera.orthographicSize,
                   camera.aspect(), referenceResolution};
  // Skips the whole fit while camera, aspect, reference size and this rect's own version all match
  // the last one.
  if (inputs == fitted_) return;
  const float refHeight = referenceResolution.y > 0.0f ? referenceResolution.y : 1920.0f;
  const float aspect = camera.aspect() > 0.0f ? camera.aspect() : referenceResolution.x / refHeight;
  // A camera that sees more than its size (a tall screen) gives the canvas more height at the
  // same scale, so the layout keeps its reference width.
  const float half = camera.HalfHeightFor(aspect);
  // With reference height 1920, orthographicSize 5 and a half height of 6, the height is 2304 and
  // the scale 12 / 2304, the same as 10 / 1920 for a half height of 5.
  const float height = refHeight * half / (camera.orthographicSize > 1e-6f ? camera.orthographicSize : 1e-6f);
  const Vector2 size{height * aspect, height};
  const float scale = 2.0f * half / height;
  if (!Near(rt.sizeDelta(), size)) rt.SetRootSize(size);
  const Vector3 s = rt.localScale();
  if (!Near({s.x, s.y}, {scale, scale})) rt.SetLocalScale({scale, scale, 1.0f});
  // Rotation has to be cleared because the centre offset below is only scaled, not turned.
  if (!Near(rt.localEulerAngles().z, 0.0f)) rt.SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
  // Centre the rect (whatever its pivot) on the camera.
  const Vector3 cam = camera.transform().position();
  const Vector2 centre = rt.rect().center();
  // The rect's centre is relative to its pivot: with a centre.x of 540 the origin goes 540 x scale
  // left of the camera. The canvas keeps its own z.
  const Vector2 want{cam.x - centre.x * scale, cam.y - centre.y * scale};
  const Vector3 at = rt.position();
  if (!Near({at.x, at.y}, want)) rt.SetPosition({want.x, want.y, at.z});
  // Read after the writes above, so the canvas's own move does not look like a change on the next
  // call.
  inputs.ownVersion = rt.version();
  fitted_ = inputs;
}

void Canvas::Draw(RenderContext& ctx) {
  if (!sortsOnItsOwn()) return;  // drawn by the canvas above
  FitToCamera(ctx.camera);
  UiDrawContext ui{ctx.graphics, ctx.worldToScreen, 1.0f, 1.0f, false, {}};
  // Pixels per world unit times world units per canvas pixel gives pixels per canvas pixel. It
  // comes after the fit, which may change the scale.
  ui.canvasToPixels = UiGeometry::ScaleY(ctx.worldToScreen) * worldPerCanvasPixel();
  // Set only for the length of the walk, so DrawNode can hand the context to renderers inside the
  // tree.
  drawing_ = &ctx;
  DrawNode(gameObject(), ui, true);
  drawing_ = nullptr;
}

void Canvas::CollectRasters(RenderContext& ctx, GameObject& from) {
  FitToCamera(ctx.camera);
  UiDrawContext ui{ctx.graphics, ctx.worldToScreen, 1.0f, 1.0f, false, {}, true};
  ui.canvasToPixels = UiGeometry::ScaleY(ctx.worldToScreen) * worldPerCanvasPixel();
  drawing_ = &ctx;
  DrawNode(from, ui, &from == &gameObject());
  drawing_ = nullptr;
}

bool Canvas::CoversView(const RenderContext& ctx) {
  if (!sortsOnItsOwn() || !gameObject().activeInHierarchy()) return false;
  FitToCamera(ctx.camera);
  UiDrawContext ui{ctx.graphics, ctx.worldToScreen, 1.0f, 1.0f, false, {}};
  return NodeCoversView(gameObject(), ui, 0);
}

// True as soon as one image on this node or a direct child of the canvas covers the view.
bool Canvas::NodeCoversView(const GameObject& go, UiDrawContext& ui, int depth) const {
  // A cover sits at the top of its canvas; looking deeper would cost every frame for nothing.
  constexpr int kDeepest = 1;
  if (!go.activeInHierarchy()) return false;
  // Such a canvas sorts separately, so its images say nothing about what this one covers.
  if (depth > 0)
    if (const Canvas* c = go.GetComponent<Canvas>(); c && c->enabled() && c->overrideSorting) return false;
  const NodeParts parts = PartsOf(go);
  // What a mask clips may not reach the edges; a canvas group below full opacity lets light through.
  if (parts.masks || ui.alpha * parts.alpha < 1.0f) return false;
  const float alphaBefore = ui.alpha;
  ui.alpha *= parts.alpha;
  const Rect view{0.0f, 0.0f, ui.graphics.viewport().width, ui.graphics.viewport().height};
  bool covers = false;
  for (const auto& c : go.components())
    if (const Image* image = ComponentAs<Image>(c.get());
        image && !image->destroyed() && image->enabled() && image->CoversOpaquely(ui, view)) {
      covers = true;
      break;
    }
  if (!covers && depth < kDeepest)
    for (const auto& child : go.children())
      if (NodeCoversView(*child, ui, depth + 1)) {
        covers = true;
        break;
      }
  ui.alpha = alphaBefore;
  return covers;
}

// Draws one node and then its children, leaving alpha and clip as it found them.
void Canvas::DrawNode(GameObject& go, UiDrawContext& ui, bool isRoot) {
  if (!(ui.preparing || go.activeInHierarchy())) return;
  // A nested canvas that sorts on its own draws itself; collecting walks it as well.
  if (!isRoot && !ui.preparing)
    if (const Canvas* c = go.GetComponent<Canvas>(); c && c->enabled() && c->overrideSorting) return;
  const NodeParts parts = PartsOf(go);
  const float alphaBefore = ui.alpha;
  if (!ui.preparing) ui.alpha *= parts.alpha;
  // Alphas only multiply further down, so nothing below could show and the subtree is skipped,
  // layout included. Preparing leaves alpha at 1 and does not stop here.
  if (ui.alpha <= 0.0f) {
    ui.alpha = alphaBefore;
    return;
  }
  // Places the children before anything is drawn, so they appear at their new positions in this
  // same frame.
  if (parts.layout) parts.layout->SetLayout();
  for (const auto& c : go.components()) {
    if (c->destroyed() || !c->enabled() || parts.hideOwnGraphics) continue;
    if (auto* g = dynamic_cast<Graphic*>(c.get())) {
      // Nested canvases are left out of the renderer branch because the child walk below already
      // draws their contents.
      g->DrawGraphic(ui);
    } else if (auto* r = dynamic_cast<Renderer*>(c.get());
               r && r != this && drawing_ && !dynamic_cast<Canvas*>(r)) {
      r->DrawInCanvas(*drawing_);  // e.g. a creature's picture in a target counter
    }
  }
  const bool clippingBefore = ui.clipping;
  const Rect clipBefore = ui.clip;
  bool visible = true;
  // Set after the node's own graphics are drawn, so a mask clips its children and not itself.
  if (parts.masks && go.transform().isRect()) {
    const auto& rt = static_cast<const RectTransform&>(go.transform());
    const Rect box = UiGeometry::Bounds(ui.worldToViewport * rt.localToWorld(), rt.rect());
    // Nested masks can only narrow: a box from 50 to 200 inside a clip from 0 to 100 leaves 50 to
    // 100.
    ui.clip = ui.clipping ? UiGeometry::Intersect(ui.clip, box) : box;
    ui.clipping = true;
    // A clip under half a pixel either way skips the children.
    visible = ui.clip.width >= 0.5f && ui.clip.height >= 0.5f;
    if (visible) ApplyClip(ui.graphics, ui);
  }
  if (visible)
    for (const auto& child : go.children()) DrawNode(*child, ui, false);
  if (parts.masks && go.transform().isRect()) {
    ui.clipping = clippingBefore;
    ui.clip = clipBefore;
    // Needs the restored values in ui, so it comes last. It puts the outer clip, or the whole
    // viewport, back for the siblings drawn next.
    ApplyClip(ui.graphics, ui);
  }
  ui.alpha = alphaBefore;
}

ENGINE_REGISTER(Canvas) {
  type.Base("Renderer");
  type.Field("referenceResolution", &Canvas::referenceResolution);
  type.Field("overrideSorting", &Canvas::overrideSorting);
}

}  // namespace Engine
