#include "engine/render/RenderSystem.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "engine/core/GameObject.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/Handheld.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/backend/Graphics.hpp"
#include "engine/ui/Canvas.hpp"

namespace Engine {

RenderSystem::RenderSystem(Runtime& runtime, std::unique_ptr<Graphics> graphics)
    : RenderSystem(runtime, HeadlessSize{0, 0}) {
  graphics_ = std::move(graphics);
  drawEveryFrame_ = !graphics_->isHeadless();
}

RenderSystem::RenderSystem(Runtime& runtime, HeadlessSize size)
    : runtime_(runtime), headless_(size), drawEveryFrame_(false) {
  // Checked at each vibration: a haptic device opened later takes over from the shake.
  vibrationObserver_ = Handheld::AddVibrationObserver([this] {
    if (!Handheld::hasHaptics()) shakeStart_ = runtime_.time().unscaledTimeAsDouble();
  });
}

std::unique_ptr<RenderSystem> RenderSystem::CreateHeadless(Runtime& runtime, int width, int height,
                                                           std::string* error) {
  if (!Graphics::HeadlessSizeFits(width, height, error)) return nullptr;
  return std::unique_ptr<RenderSystem>(new RenderSystem(runtime, HeadlessSize{width, height}));
}

RenderSystem::~RenderSystem() { Handheld::RemoveVibrationObserver(vibrationObserver_); }

Graphics* RenderSystem::EnsureGraphics(std::string* error) {
  if (!graphics_) graphics_ = Graphics::CreateHeadless(headless_.width, headless_.height, error);
  return graphics_.get();
}

Graphics& RenderSystem::graphics() {
  std::string why;
  if (Graphics* g = EnsureGraphics(&why)) return *g;
  throw std::runtime_error(why);
}

void RenderSystem::OnRender() {
  lastFrame_ = {};
  if (!drawEnabled()) return;
  frameRequested_ = false;
  std::string why;
  if (!EnsureGraphics(&why)) {
    Log::Error(why);
    return;
  }
  PrepareAfterLastPicture();
  DrawFrame();
  lastCovered_ = coveredUpTo_ > 0;
  lastFirstOfScene_ = prepareScene_ >= 0 && prepareScene_ == runtime_.activeScene().order();
  prepareScene_ = -1;
}

void RenderSystem::PrepareAfterLastPicture() {
  // Done before this frame's picture rather than after the last one's: a page shows its canvas
  // only once the frame's callback returns, so work there would hold the picture back.
  const size_t hidden = lastCovered_ ? CollectCovered() : 0;
  if (lastFirstOfScene_) {
    // The new screen's UI, its hidden dialogs at rest included, is prepared over its first
    // frames, so a dialog's first pop-in does not rasterise its panel at every size it passes.
    for (const auto& root : runtime_.activeScene().roots())
      if (const Canvas* canvas = root->GetComponent<Canvas>(); canvas && canvas->enabled()) Prepare(*root);
  }
  lastCovered_ = lastFirstOfScene_ = false;
  // What the cover hides is all made now, however long that takes: nothing moves on screen under
  // an opaque cover, and the first frame it lifts from then draws without rasterising.
  for (size_t i = 0; i < hidden; ++i) graphics_->MakeQueued(0.0);
  if (graphics_->queuedRasters() > 0) graphics_->MakeQueued(kPrepareSecondsPerFrame);
}

void RenderSystem::OnSceneLoaded(Scene& scene) {
  if (!graphics_) return;
  graphics_->BeginScreen();
  prepareScene_ = scene.order();
}

void RenderSystem::DrawFrame() {
  if (!EnsureGraphics(nullptr)) return;
  const Uint64 start = SDL_GetPerformanceCounter();
  DrawScene();
  const double drawn = static_cast<double>(SDL_GetPerformanceCounter() - start) /
                       static_cast<double>(SDL_GetPerformanceFrequency());
  graphics_->EndFrame();
  const Graphics::PresentTimes& shown = graphics_->lastPresent();
  lastFrame_ = {drawn, shown.flushSeconds, shown.presentSeconds, shown.threadCpuSeconds};
  if (presented_) presented_();
}

bool RenderSystem::SaveScreenshot(const std::filesystem::path& path, std::string* error) {
  // The picture of now: a headless run draws only when asked, and a window cannot read back
  // the frame it has shown.
  if (!EnsureGraphics(error)) return false;
  DrawScene();
  return graphics_->SavePNG(path, error);
}

namespace {
// True when an enabled renderer above draws this one (a sprite inside a UI canvas).
bool DrawnByAncestor(const Renderer& r) {
  if (r.drawsOnItsOwn()) return false;
  for (const GameObject* g = r.gameObject().parent(); g; g = g->parent())
    for (const auto& c : g->components())
      if (const Renderer* a = ComponentAs<Renderer>(c.get()); a && a->enabled() && a->drawsChildRenderers())
        return true;
  return false;
}
}  // namespace

void RenderSystem::CollectScene(Scene& scene) {
  const bool persistent = scene.isPersistent();
  for (Renderer* r : renderersOf_[persistent].Of(scene)) {
    if (r->destroyed() || !r->isActiveAndEnabled() || DrawnByAncestor(*r)) continue;
    // Layer in the high half, order (shifted to unsigned) in the low half.
    const auto layer = static_cast<std::uint64_t>(static_cast<std::uint32_t>(r->sortingLayerIndex()));
    const auto order = static_cast<std::uint32_t>(r->sortingOrder) ^ 0x80000000u;
    keyed_.emplace_back(layer << 32 | order, r);
  }
  for (Camera* cam : camerasOf_[persistent].Of(scene))
    if (!cam->destroyed() && cam->isActiveAndEnabled()) cameras_.push_back(cam);
}

const std::vector<Renderer*>& RenderSystem::CollectRenderers() {
  keyed_.clear();
  cameras_.clear();
  // Collected in (scene, tree) order, the last two parts of SortKey: a stable sort by layer and
  // order gives the whole key's order.
  CollectScene(runtime_.persistentScene());
  CollectScene(runtime_.activeScene());
  std::stable_sort(keyed_.begin(), keyed_.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  renderers_.clear();
  for (const auto& [key, r] : keyed_) renderers_.push_back(r);
  camera_ = Camera::PickMain(cameras_);
  return renderers_;
}

const Camera& RenderSystem::ViewCamera() {
  if (camera_) return *camera_;
  if (!fallbackCamera_) {
    fallbackCamera_ = runtime_.MakeDetachedObject("DefaultCamera", false);
    fallbackCamera_->AddComponentNoWake(std::make_unique<Camera>(), nullptr);
  }
  return *fallbackCamera_->GetComponent<Camera>();
}

Vector2 RenderSystem::ShakeOffset(float viewportHeight) const {
  if (shakeStart_ < 0.0) return {};
  const float t = static_cast<float>(runtime_.time().unscaledTimeAsDouble() - shakeStart_);
  if (t < 0.0f || t >= kShakeSeconds) return {};
  // A fixed wobble rather than random numbers: drawing must never change the game's random sequence.
  const float strength = kShakeAmplitude * viewportHeight * (1.0f - t / kShakeSeconds);
  constexpr float kTwoPi = 6.2831853f;
  return {strength * std::sin(t * kTwoPi * 31.0f + 0.5f), strength * std::cos(t * kTwoPi * 23.0f)};
}

void RenderSystem::DrawScene() {
  CollectRenderers();
  graphics_->BeginFrame(camera_ ? camera_->backgroundColor : Color::Black());
  const Rect vp = graphics_->viewport();
  const Camera& camera = ViewCamera();
  const Vector2 size{vp.width, vp.height};
  const Vector2 shake = ShakeOffset(vp.height);
  Matrix2D toScreen = camera.WorldToViewportMatrix(size);
  toScreen.tx += shake.x;
  toScreen.ty += shake.y;
  RenderContext ctx{*graphics_, camera, toScreen, camera.PixelsPerUnit(vp.height), size, shake};
  coveredUpTo_ = FirstUncovered(ctx);
  for (size_t i = coveredUpTo_; i < renderers_.size(); ++i) {
    Renderer* r = renderers_[i];
    // A renderer destroyed by an earlier one's Draw is skipped, not drawn from freed state.
    if (r->destroyed()) continue;
    runtime_.Guard("Draw", r, [&] { r->Draw(ctx); });
  }
  ++framesDrawn_;
}

size_t RenderSystem::FirstUncovered(const RenderContext& ctx) {
  for (size_t i = renderers_.size(); i-- > 1;)
    if (!renderers_[i]->destroyed() && renderers_[i]->CoversView(ctx)) return i;
  return 0;
}

size_t RenderSystem::CollectCovered() {
  CollectRenderers();
  // Queued in the order they are drawn, so what shows first when the cover lifts is made first.
  Collect([&](RenderContext& ctx) {
    const size_t hidden = FirstUncovered(ctx);
    for (size_t i = 0; i < hidden; ++i) {
      Renderer* r = renderers_[i];
      if (!r->destroyed()) runtime_.Guard("Draw", r, [&] { r->Draw(ctx); });
    }
  });
  return graphics_->queuedRasters();
}

}  // namespace Engine
