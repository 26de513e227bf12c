#pragma once
// Immediate-mode drawing over one SDL_Renderer, in screen pixels.
//
// Coordinate conventions (every call below):
// - Positions are pixels relative to the viewport's top-left corner, x to the right, y DOWN.
// - A Rect is {x, y} = its top-left (smallest) corner, then width and height.
// - Angles are degrees; a positive angle turns clockwise on screen, the sense in which
//   Matrix2D::TRS turns with y down. A y-up caller (a world camera) negates its angles.
// - Pivots keep the sprite authoring convention: (0,0) is the image's bottom-left corner, (1,1)
//   its top-right, (0.5,0.5) its centre. Rotation and flips happen about the pivot.
// - Texture coordinates (Vertex::uv, the uv Rect of DrawSpriteAffine) run 0..1 from the image's
//   top-left corner.
// - A Color multiplies the texture's rgb and alpha; blending is straight alpha ("over").
// - Sizes may be negative: a negative width flips the image horizontally, as flipX does.
//
// Cost: a window's renderer batches its draws (SDL hands them to the driver at the present), and
// an unturned copy whose shown pixels are all opaque, under an opaque tint, is a plain copy
// rather than a blend: the same picture for far less work per pixel.
#include <SDL.h>

#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/render/backend/DrawRecorder.hpp"
#include "engine/render/backend/Font.hpp"
#include "engine/render/backend/RenderTypes.hpp"
#include "engine/render/backend/Sprite.hpp"
#include "engine/render/backend/TextCache.hpp"
#include "engine/render/backend/TextureCache.hpp"

namespace Engine {

class Graphics {
 public:
  /// Software rendering into a w x h surface of its own, for tests, tools and screenshots. Needs
  /// no video subsystem. nullptr with `*error` if SDL refuses.
  static std::unique_ptr<Graphics> CreateHeadless(int width, int height, std::string* error = nullptr);
  /// Whether CreateHeadless takes this size (1 to 16384 each way); false with `*error` if not.
  static bool HeadlessSizeFits(int width, int height, std::string* error = nullptr);
  /// Draws into `window` (not owned; it must outlive the Graphics): accelerated if the system
  /// can, else software. nullptr with `*error` if neither works.
  static std::unique_ptr<Graphics> CreateForWindow(SDL_Window* window, bool vsync,
                                                   std::string* error = nullptr);

  /// Made only through the Create functions.
  struct Made {
    explicit Made() = default;
  };
  Graphics(Made, SDL_Renderer* renderer, SDL_Surface* target, SDL_Window* window);
  ~Graphics();
  Graphics(const Graphics&) = delete;
  Graphics& operator=(const Graphics&) = delete;

  /// Size of the whole output in pixels (the window's drawable size may change on resize).
  Vector2 outputSize() const;
  /// The area drawn into, in output pixels; drawing outside it is clipped and the bars around it
  /// stay black. Defaults to the whole output. Rounded to whole pixels.
  void SetViewport(Rect viewport);
  Rect viewport() const { return viewport_; }
  /// The largest centred rect of aspect `widthOverHeight` inside `output` (letterbox or
  /// pillarbox), e.g. LetterboxRect(outputSize(), 9.0f / 16.0f).
  static Rect LetterboxRect(Vector2 output, float widthOverHeight);

  /// Clears the bars to black and the viewport to `clear`.
  void BeginFrame(Color clear);
  /// Shows the frame on a window; a headless target only finishes its drawing.
  void EndFrame();

  /// Where the last EndFrame of a window went, measured while timing is on: SDL working through
  /// the frame's queued draws (the OpenGL renderer hands them to the driver, the software one
  /// rasterises them), then the swap to the display and the wait for it.
  struct PresentTimes {
    double flushSeconds = 0.0;
    double presentSeconds = 0.0;
    /// This thread's CPU over both (0 where the system cannot tell).
    double threadCpuSeconds = 0.0;
  };
  void SetTiming(bool on) { timing_ = on; }
  const PresentTimes& lastPresent() const { return lastPresent_; }
  /// Writes the draw calls of sampled frames through `recorder` (nullptr stops).
  void RecordDraws(std::unique_ptr<DrawRecorder> recorder) { recorder_ = std::move(recorder); }
  /// The clip rect in viewport pixels, for drawing masked UI; ApplyViewport resets it.
  void SetClipRect(const SDL_Rect& clip);

  /// Draws `sprite` so that its `pivot` lands on `position`, `size` pixels large, turned by
  /// `angleDegrees` about the pivot. Flips mirror the image about the pivot.
  void DrawSprite(const Sprite& sprite, Vector2 position, Vector2 size, float angleDegrees, bool flipX,
                  bool flipY, Color color, Vector2 pivot);
  /// Maps the unit square through `localToScreen`: local (0,0) is the top-left of the `uv` part of
  /// the image, (1,0) its top-right, (0,1) its bottom-left. A y-up caller whose local quad runs
  /// from the bottom-left passes M * [1 0 0; 0 -1 1]. Rotation, any scale and mirroring take the
  /// fast path; only shear falls back to triangles.
  void DrawSpriteAffine(const Sprite& sprite, const Matrix2D& localToScreen, Color color,
                        Rect uv = {0.0f, 0.0f, 1.0f, 1.0f});
  /// Nine-slice draw with the sprite's border: the corners keep their size (natural pixels times
  /// `borderScale`), edges stretch along their length and the centre both ways. A sprite without
  /// a border is stretched whole.
  void DrawSpriteNineSliced(const Sprite& sprite, Rect dst, Color color, float borderScale = 1.0f);
  /// Draws the part of `sprite` (stretched over `dst`) that `fill` reveals, turned by
  /// `angleDegrees` about `pivot` of `dst`.
  void DrawSpriteFilled(const Sprite& sprite, Rect dst, const SpriteFill& fill, Color color,
                        float angleDegrees = 0.0f, Vector2 pivot = {0.5f, 0.5f});
  /// Triangles, `indices` taken three at a time (empty: the vertices themselves, three at a
  /// time). `texture` nullptr draws solid colours. `rasterEdge` is the pixel size of the texture's
  /// larger edge (0: its natural size); pass about the largest on-screen size. Out-of-range
  /// indices are a programmer error and are not drawn.
  void DrawGeometry(const Sprite* texture, std::span<const Vertex> vertices, std::span<const int> indices,
                    float rasterEdge = 0.0f);
  void FillRect(Rect rect, Color color);
  /// Draws text with its top-left at `topLeft` (snapped to whole pixels, so it stays crisp),
  /// tinted by `color`, scaled by `scale`.
  void DrawText(const TextTexture& text, Vector2 topLeft, Color color, float scale = 1.0f);

  /// Text textures and measuring (fonts are found on first use).
  TextCache& text() { return *text_; }
  FontLibrary& fonts() { return *fonts_; }

  /// The whole output as drawn so far this frame.
  PixelImage ReadPixels();
  /// Writes the whole output as a PNG; false with `*error` naming the path.
  bool SavePNG(const std::filesystem::path& file, std::string* error);

  /// Rasterises now what drawing `sprite` at `drawnPx` pixels (DrawSprite, DrawSpriteAffine) will
  /// use, so the frame that first draws it does not pay for it.
  void PrepareSprite(const Sprite& sprite, Vector2 drawnPx) { textures_->Prepare(sprite, drawnPx); }
  /// The same for DrawSpriteNineSliced of `sprite` over a `size` box at `borderScale`.
  void PrepareNineSliced(const Sprite& sprite, Vector2 size, float borderScale);

  /// While collecting, draw calls draw nothing and queue the rasters they would need instead
  /// (see TextureCache::SetCollecting); MakeQueued makes them, a time slice at a time.
  void SetCollecting(bool on) { textures_->SetCollecting(on); }
  bool collecting() const { return textures_->collecting(); }
  bool MakeQueued(double seconds) { return textures_->MakeQueued(seconds); }
  size_t queuedRasters() const { return textures_->queued(); }
  /// A new screen (scene) begins: its sprites are rasterised exactly when first drawn.
  void BeginScreen() { textures_->BeginScreen(); }

  void ClearCache();
  void SetCacheBudget(size_t bytes) { textures_->SetBudget(bytes); }
  /// Large SVG rasters are kept in `folder` between runs (by default `rasters` in the data folder).
  void KeepRastersIn(std::filesystem::path folder) { textures_->KeepRastersIn(std::move(folder)); }
  TextureCacheStats cacheStats() const { return textures_->stats(); }

  /// For code that must talk to SDL itself (benchmarks, debug overlays).
  SDL_Renderer* sdlRenderer() const { return renderer_; }
  bool isHeadless() const { return window_ == nullptr; }

 private:
  void ApplyViewport();
  /// Tints `tex` and blends it only where that can show: a copy of `src` (nullptr: all of it)
  /// over `dst`, unturned, that shows only opaque pixels under an opaque tint covers what is
  /// below whatever the blend, and a plain copy costs far less.
  void TintAndBlend(const SpriteTexture& tex, const SDL_Rect* src, const SDL_FRect& dst, bool turned,
                    Color color);
  bool ShowsOnlyOpaque(const SpriteTexture& tex, const SDL_Rect* src, const SDL_FRect& dst) const;
  // Every draw goes through these three, so a recorder sees all of them.
  void Copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst);
  void Geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int count, const int* indices,
                int indexCount);
  /// Tints and copies, turned and flipped as asked (a plain copy when neither).
  void CopyEx(const SpriteTexture& tex, const SDL_Rect* src, const SDL_FRect& dst, float angle,
              const SDL_FPoint& centre, SDL_RendererFlip flip, Color color);
  void DrawQuadGeometry(const SpriteTexture& tex, const Vector2 corners[4], Rect uv, Color color);
  void DrawFillCrop(const Sprite& sprite, Rect dst, const SpriteFill& fill, Color color, float angle,
                    Vector2 pivot);
  void DrawFillRadial(const Sprite& sprite, Rect dst, const SpriteFill& fill, Color color, float angle,
                      Vector2 pivot);

  SDL_Renderer* renderer_;
  SDL_Surface* target_;  // owned, headless only
  SDL_Window* window_;   // not owned
  Rect viewport_;
  bool viewportSet_ = false;
  std::unique_ptr<TextureCache> textures_;
  std::unique_ptr<FontLibrary> fonts_;
  std::unique_ptr<TextCache> text_;
  std::vector<SDL_Vertex> scratchVertices_;
  std::vector<int> scratchIndices_;
  std::unique_ptr<DrawRecorder> recorder_;
  bool timing_ = false;
  SDL_Rect clip_{0, 0, 0, 0};  // as set on the renderer, relative to the viewport
  PresentTimes lastPresent_;
};

}  // namespace Engine
