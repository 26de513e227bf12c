#pragma once
// Base of everything that draws: sprites, trails, particles and UI canvases. The render system
// draws renderers sorted by sorting layer, then order in layer, then scene-tree order (later
// in the tree is drawn on top).
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace Engine {

class Graphics;
class Camera;

/// What a renderer needs to draw one frame.
struct RenderContext {
  Graphics& graphics;
  const Camera& camera;
  /// World units to viewport pixels (y down), the shake below already applied.
  Matrix2D worldToScreen;
  /// Viewport pixels per world unit.
  float pixelsPerUnit = 1.0f;
  Vector2 viewportSize;
  /// A short offset in pixels (the screen shake that stands in for vibration); included in
  /// worldToScreen, given here for renderers that place things in viewport pixels directly.
  Vector2 shake;
};

/// Names of the sorting layers, back to front. Content may set them in settings.json
/// ("sortingLayers"); unknown names sort as "Default".
class SortingLayers {
 public:
  static int IndexOf(std::string_view name);
  static void Set(std::vector<std::string> names);
  static const std::vector<std::string>& names();
  /// Changes whenever the list changes, so renderers know when to look their layer up again.
  static unsigned generation();
};

class Renderer : public Component {
 public:
  int sortingOrder = 0;

  const std::string& sortingLayerName() const { return sortingLayerName_; }
  void SetSortingLayerName(const std::string& name);
  /// Position of the sorting layer in SortingLayers, looked up only when the name or the list
  /// changed: the render system asks this for every renderer of every frame.
  int sortingLayerIndex() const;

  virtual void Draw(RenderContext& ctx) = 0;
  /// A renderer that draws the renderers below it itself (a UI canvas): the render system then
  /// leaves them out of the world's sort.
  virtual bool drawsChildRenderers() const { return false; }
  /// Sorts and draws by itself even inside a renderer that draws its children (a nested canvas
  /// with its own sorting).
  virtual bool drawsOnItsOwn() const { return false; }
  /// Drawing inside a canvas, in the canvas's tree order. Canvas space counts in canvas pixels,
  /// so a sprite shows at its natural pixel size there, as UI images do. Draws nothing by default.
  virtual void DrawInCanvas(RenderContext&) {}
  /// True when drawing this renderer now paints every pixel of the view opaquely (a full-screen
  /// fade at full opacity): nothing sorted below it can show, so the render system leaves that
  /// undrawn. Must be cheap; false by default.
  virtual bool CoversView(const RenderContext&) { return false; }
  /// Sort key: layer, order, then the tree order (filled in by the render system).
  std::tuple<int, int, int, int> SortKey() const;

 private:
  std::string sortingLayerName_ = "Default";
  mutable int layerIndex_ = 0;
  mutable unsigned layerGeneration_ = 0;  // 0: not looked up yet
};

/// The draw key of the renderer on `go` (or the first one below it), for "the one drawn on
/// top" questions; false when nothing draws it.
bool DrawKeyOf(const GameObject& go, std::tuple<int, int, int, int>& key);

}  // namespace Engine
