#pragma once
// Draws the loaded scenes through one Graphics: clears with the main camera's background colour,
// then draws every active, enabled Renderer sorted by SortKey (sorting layer, order in layer,
// scene, tree order). A window draws every frame; a headless run draws only the frames asked for
// (RequestFrame, SaveScreenshot), because software drawing costs far more than a game frame.
//
// While a full-screen opaque layer covers the view (Renderer::CoversView: the scene loader's fade
// at full opacity, over a new screen's first frames), what sorts below it is not drawn; the next
// frame makes every raster it hides, under the cover, so the frame that lifts it rasterises nothing.
//
// Without a haptic device, each vibration shakes the picture for kShakeSeconds instead.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Runtime.hpp"
#include "engine/core/SceneComponents.hpp"
#include "engine/render/Renderer.hpp"

namespace Engine {

class Camera;
class Graphics;
class Sprite;

class RenderSystem : public System {
 public:
  static constexpr float kShakeSeconds = 0.25f;
  /// Peak shake offset as a fraction of the viewport height.
  static constexpr float kShakeAmplitude = 0.012f;

  /// Draws with `graphics` (owned). A windowed Graphics draws every frame, a headless one on request.
  RenderSystem(Runtime& runtime, std::unique_ptr<Graphics> graphics);
  /// A software-rendered w x h target, made when the first picture is asked for (a run that
  /// never draws never holds the frame buffer); nullptr with `*error` if the size is out of range.
  static std::unique_ptr<RenderSystem> CreateHeadless(Runtime& runtime, int width, int height,
                                                      std::string* error = nullptr);
  ~RenderSystem() override;
  RenderSystem(const RenderSystem&) = delete;
  RenderSystem& operator=(const RenderSystem&) = delete;

  /// Makes a headless target on first call (throws std::runtime_error if SDL cannot).
  Graphics& graphics();
  /// False for a headless system that has not drawn yet.
  bool hasGraphics() const { return graphics_ != nullptr; }

  /// Whether every frame is drawn (default: true for a window, false headless).
  bool drawEveryFrame() const { return drawEveryFrame_; }
  void SetDrawEveryFrame(bool on) { drawEveryFrame_ = on; }
  /// Draws the next frame's render phase even when not every frame is drawn.
  void RequestFrame() { frameRequested_ = true; }
  /// True if the coming render phase draws.
  bool drawEnabled() const { return drawEveryFrame_ || frameRequested_; }
  long long framesDrawn() const { return framesDrawn_; }

  /// What the last frame's drawing took (all 0 for a frame that drew nothing): the game handing
  /// its draws to SDL, and (while the graphics' timing is on) SDL's flush and the present.
  struct FrameTimes {
    double drawSeconds = 0.0;
    double flushSeconds = 0.0;
    double presentSeconds = 0.0;
    /// This thread's CPU in the flush and the present.
    double displayCpuSeconds = 0.0;
  };
  const FrameTimes& lastFrameTimes() const { return lastFrame_; }

  void OnRender() override;
  /// A new screen: its sprites are drawn exactly from its first frame, and its canvases are
  /// prepared (Prepare) over its first frames.
  void OnSceneLoaded(Scene& scene) override;
  /// Draws and shows the loaded scenes now.
  void DrawFrame();
  /// Called right after each frame is shown, before the work the frame does after its picture
  /// (preparing rasters ahead): the moment a start-up measurement stops its clock.
  void SetPresentObserver(std::function<void()> observer) { presented_ = std::move(observer); }
  /// Writes the last drawn frame as a PNG (drawing one first if none has been drawn, or on a
  /// window, whose shown frame cannot be read back); false with `*error` naming the path.
  bool SaveScreenshot(const std::filesystem::path& path, std::string* error);

  /// Every active, enabled renderer of the loaded scenes in draw order (back to front), and the
  /// camera the frame is drawn with (nullptr when the scenes have none). Refreshes tree order.
  const std::vector<Renderer*>& CollectRenderers();
  Camera* collectedCamera() const { return camera_; }

  /// Rasters are prepared this long a frame at most (at least one a frame while any wait).
  static constexpr double kPrepareSecondsPerFrame = 0.003;
  /// Queues the rasters `object` and everything below it (shown or not) will need where they are
  /// placed now: the UI images of a canvas, the sprite renderers of the world, and every sprite
  /// frame of the animators among them. They are made a few milliseconds a frame ahead of the
  /// frame that first draws them. Nothing on a headless system that has not drawn.
  void Prepare(GameObject& object);
  /// The same for a template that is not in a scene, as if spawned under a parent whose
  /// local-to-world matrix is `parentToWorld`, at local scale `rootScale` (its position and turn
  /// do not change sizes). Scale animations on the root are covered over their whole range.
  void PrepareTemplate(const GameObject& tpl, const Matrix2D& parentToWorld, Vector2 rootScale);
  /// The root's sprite renderer of `tpl`, so placed, showing `look` (a sprite game code gives it).
  void PrepareTemplateLook(const GameObject& tpl, const Matrix2D& parentToWorld, Vector2 rootScale,
                           std::shared_ptr<Sprite> look);
  /// Makes every queued raster now (for the frame that loads a screen, which may take long).
  void MakePreparedNow();
  /// Rasters queued and not made yet.
  size_t preparing() const;

  /// The shake offset (viewport pixels, y down) the next drawn frame would use.
  Vector2 ShakeOffset(float viewportHeight) const;

 private:
  void CollectScene(Scene& scene);
  void DrawScene();
  /// Index of the last collected renderer that covers the view (0 when none does): those
  /// before it are not drawn.
  size_t FirstUncovered(const RenderContext& ctx);
  /// Queues the rasters of the renderers under the cover, if one still covers the view; how many
  /// rasters are queued then (those queued before it included, as they are made first).
  size_t CollectCovered();
  /// What the last drawn frame left for after its picture: the rasters of what its cover hid,
  /// made at once, and of a new screen's UI, queued and made a slice of time a frame.
  void PrepareAfterLastPicture();
  const Camera& ViewCamera();

  struct HeadlessSize {
    int width, height;
  };
  RenderSystem(Runtime& runtime, HeadlessSize size);
  Graphics* EnsureGraphics(std::string* error);
  /// Runs `collect` with the graphics collecting, in the main camera's view.
  void Collect(const std::function<void(RenderContext&)>& collect);

  Runtime& runtime_;
  std::unique_ptr<Graphics> graphics_;
  HeadlessSize headless_{0, 0};  // the target to make on first use
  bool drawEveryFrame_;
  bool frameRequested_ = false;
  long long framesDrawn_ = 0;
  FrameTimes lastFrame_;
  int prepareScene_ = -1;  // the scene (by load number) whose UI is prepared after its first frame
  std::function<void()> presented_;
  size_t coveredUpTo_ = 0;  // renderers_ below the last frame's cover
  bool lastCovered_ = false;
  bool lastFirstOfScene_ = false;  // the last frame was its scene's first
  int vibrationObserver_ = 0;
  double shakeStart_ = -1.0;
  SceneComponents<Renderer> renderersOf_[2];  // [0] the active scene, [1] the persistent one
  SceneComponents<Camera> camerasOf_[2];
  std::vector<std::pair<std::uint64_t, Renderer*>> keyed_;  // (layer, order) and the renderer
  std::vector<Renderer*> renderers_;
  std::vector<Camera*> cameras_;
  Camera* camera_ = nullptr;
  std::unique_ptr<GameObject> fallbackCamera_;  // the default view when no scene has a camera
};

}  // namespace Engine
