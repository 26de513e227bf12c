#pragma once
// The root of a UI tree. A root canvas lays its RectTransform out at the reference resolution
// and places itself over the main camera's view in world space, so UI, physics and creatures
// share one unit: its height is the camera's view height (2 x orthographicSize), its width
// follows the camera's aspect (the root rect is 1920 x aspect by 1920 canvas pixels), so edges
// anchored to the rect stay at the screen's edges.
//
// It is a Renderer: it sorts with the world by sorting layer and order, and draws its subtree
// in tree order (children after parents), skipping inactive objects and multiplying
// CanvasGroup alphas. A nested canvas is drawn by the canvas above it unless it sets
// overrideSorting, in which case it draws itself by its own sort key.
#include "engine/render/Renderer.hpp"

namespace Engine {

class Camera;
class GameObject;
class RectTransform;
struct UiDrawContext;

class Canvas : public Renderer {
 public:
  /// Canvas pixels of the layout; the height is matched to the camera.
  Vector2 referenceResolution{1080.0f, 1920.0f};
  /// A nested canvas that sorts and draws on its own.
  bool overrideSorting = false;

  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;
  void Draw(RenderContext& ctx) override;
  /// Walks `from` (this canvas or an object below it) as Draw would, shown or not, while
  /// ctx.graphics collects what it would rasterise (Graphics::SetCollecting).
  void CollectRasters(RenderContext& ctx, GameObject& from);
  bool drawsChildRenderers() const override { return true; }
  /// An opaque plain-colour image over the whole view on the root or one of its children (the
  /// scene loader's fade), at full opacity through the canvas groups above it.
  bool CoversView(const RenderContext& ctx) override;
  bool drawsOnItsOwn() const override { return overrideSorting; }

  /// Sizes and places a root canvas over `camera`'s view; nested canvases are left alone.
  /// Moves nothing when already in place, so transform caches keep.
  void FitToCamera(const Camera& camera);
  /// FitToCamera with the main camera, if there is one.
  void FitToMainCamera();

  /// No enabled canvas above it.
  bool isRootCanvas() const;
  /// Draws and sorts by itself: a root canvas or one with overrideSorting.
  bool sortsOnItsOwn() const { return overrideSorting || isRootCanvas(); }
  /// The canvas whose draw includes `go`: the nearest one above that sorts on its own.
  static Canvas* DrawingCanvasOf(const GameObject& go);
  /// World units per canvas pixel (the root canvas's scale).
  float worldPerCanvasPixel() const;

 private:
  void DrawNode(GameObject& go, UiDrawContext& ui, bool isRoot);
  bool NodeCoversView(const GameObject& go, UiDrawContext& ui, int depth) const;
  RenderContext* drawing_ = nullptr;  // the frame being drawn, for sprites inside the canvas
  // What the last fit worked from: while nothing of it changed, fitting again would move nothing
  // (asked every frame, by each canvas, and by every draw).
  struct FitInputs {
    const Camera* camera = nullptr;
    unsigned long long cameraVersion = 0, ownVersion = 0;
    float orthographicSize = 0.0f, aspect = 0.0f;
    Vector2 reference;
    bool operator==(const FitInputs&) const = default;
  };
  FitInputs fitted_;
};

}  // namespace Engine
