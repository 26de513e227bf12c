/*
 * Draws sprites, triangles, rectangles and text through an SDL renderer, into a window or into a
 * surface in memory. A sprite call asks the texture cache for a raster to suit the drawn size,
 * then becomes a plain copy, a turned copy or two triangles; SDL gets the draw first, then the
 * recorder if there is one. BeginFrame clears and sets viewport and clip, the draws follow, and
 * EndFrame presents or flushes them. The renderer's draw blend mode rests at BLEND between calls,
 * so code that changes it must put it back.
 */
#include "engine/render/backend/Graphics.hpp"

#include <SDL_image.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/platform/CpuTime.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/OutputFile.hpp"
#include "engine/render/backend/SdlConvert.hpp"

namespace Engine {
namespace {

// Returns false so that a bool function can report and leave in one statement; `error` may be
// null.
bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

}  // namespace

bool Graphics::HeadlessSizeFits(int width, int height, std::string* error) {
  if (width >= 1 && height >= 1 && width <= 16384 && height <= 16384) return true;
  return Fail(error, "headless graphics: size " + std::to_string(width) + "x" + std::to_string(height) +
                         " is out of range (1 to 16384)");
}

std::unique_ptr<Graphics> Graphics::CreateHeadless(int width, int height, std::string* error) {
  if (!HeadlessSizeFits(width, height, error)) return nullptr;
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!target) {
    Fail(error, std::string("headless graphics: cannot make the target surface: ") + SDL_GetError());
    return nullptr;
  }
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  if (!renderer) {
    Fail(error, std::string("headless graphics: cannot make a software renderer: ") + SDL_GetError());
    // No Graphics exists yet to own the surface, so it is freed here.
    SDL_FreeSurface(target);
    return nullptr;
  }
  // The null window marks a headless Graphics: EndFrame then flushes instead of presenting.
  return std::make_unique<Graphics>(Made{}, renderer, target, nullptr);
}

std::unique_ptr<Graphics> Graphics::CreateForWindow(SDL_Window* window, bool vsync, std::string* error) {
  if (!window) {
    Fail(error, "graphics: no window");
    return nullptr;
  }
  const Uint32 sync = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
  // SDL stops batching draws when a renderer is named (SDL_RENDER_DRIVER), in case the program
  // calls OpenGL itself; this one never does, and unbatched every draw costs a driver round.
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | sync);
  if (!renderer) {
    Log::Warning(std::string("graphics: no accelerated renderer (") + SDL_GetError() +
                 "), drawing in software");
    // The software renderer is asked for without the vsync flag, even when `vsync` is set.
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer) {
    Fail(error, std::string("graphics: cannot make a renderer for the window: ") + SDL_GetError());
    return nullptr;
  }
  return std::make_unique<Graphics>(Made{}, renderer, nullptr, window);
}

// text_ is built from *fonts_, so fonts_ must be declared before it in the class: members are
// initialised in declaration order.
Graphics::Graphics(Made, SDL_Renderer* renderer, SDL_Surface* target, SDL_Window* window)
    : renderer_(renderer),
      target_(target),
      window_(window),
      textures_(std::make_unique<TextureCache>(renderer)),
      fonts_(std::make_unique<FontLibrary>()),
      text_(std::make_unique<TextCache>(renderer, *fonts_)) {
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  textures_->KeepRastersIn(RasterCache::DefaultFolder());
  Vector2 out = outputSize();
  viewport_ = {0, 0, out.x, out.y};
  ApplyViewport();
}

Graphics::~Graphics() {
  // Every texture goes before the renderer that made it.
  text_.reset();
  textures_.reset();
  SDL_DestroyRenderer(renderer_);
  // The surface goes last because the software renderer draws into it; target_ is null when
  // drawing to a window.
  if (target_) SDL_FreeSurface(target_);
}

Vector2 Graphics::outputSize() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

// Centres the largest rectangle of the wanted shape in the output. For 1000 x 1000 at 0.5625 the
// full width would need a height of 1778, so the height is held at 1000 and the width becomes
// 562.5; rounded, the result is 563 x 1000 at x 219. A ratio that is zero, negative or NaN, or an
// empty output, gives the whole output back.
Rect Graphics::LetterboxRect(Vector2 output, float widthOverHeight) {
  if (!(widthOverHeight > 0.0f) || output.x <= 0.0f || output.y <= 0.0f) return {0, 0, output.x, output.y};
  float w = output.x, h = output.x / widthOverHeight;
  if (h > output.y) {
    h = output.y;
    w = output.y * widthOverHeight;
  }
  return {std::round((output.x - w) * 0.5f), std::round((output.y - h) * 0.5f), std::round(w), std::round(h)};
}

void Graphics::SetViewport(Rect viewport) {
  SDL_Rect r = ToSdlRect(viewport);
  // The whole pixels given to SDL are kept, not the rectangle passed in, so that comparisons and
  // drawing agree; negative sizes become 0.
  viewport_ = {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(std::max(r.w, 0)),
               static_cast<float>(std::max(r.h, 0))};
  viewportSet_ = true;
  ApplyViewport();
}

// Sends viewport_ and a matching clip to SDL. It must run again after anything that switched to
// the full output, as BeginFrame and ReadPixels do.
void Graphics::ApplyViewport() {
  SDL_Rect r = ToSdlRect(viewport_);
  SDL_RenderSetViewport(renderer_, &r);
  // The clip rect is relative to the viewport; it keeps overhanging draws out of the bars.
  SDL_Rect clip{0, 0, r.w, r.h};
  SetClipRect(clip);
}

void Graphics::SetClipRect(const SDL_Rect& clip) {
  SDL_RenderSetClipRect(renderer_, &clip);
  // clip_ has to match the renderer's clip while sprites are drawn: ShowsOnlyOpaque relies on it,
  // and a stale value could let see-through pixels be copied without blending.
  clip_ = clip;
  if (recorder_) recorder_->Clip(clip);
}

void Graphics::BeginFrame(Color clear) {
  textures_->BeginFrame();
  Vector2 out = outputSize();
  // Until SetViewport is called the viewport follows the output, so a resize is picked up at the
  // next frame.
  if (!viewportSet_) viewport_ = {0, 0, out.x, out.y};
  const bool whole = viewport_ == Rect{0, 0, out.x, out.y};
  // The recorder's frame opens before ApplyViewport below, so that the clip set there is recorded
  // inside it.
  if (recorder_)
    recorder_->BeginFrame({static_cast<int>(out.x), static_cast<int>(out.y)}, ToSdlRect(viewport_),
                          ToSdlColor(clear));
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  // With bars, the whole output is cleared to black first and the viewport is filled with `clear`
  // afterwards.
  SDL_Color c = ToSdlColor(whole ? clear : Color::Black());
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_RenderClear(renderer_);
  ApplyViewport();
  if (!whole) {
    c = ToSdlColor(clear);
    // Without blending a clear colour with alpha below 1 replaces the black instead of mixing with
    // it.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  }
}

void Graphics::EndFrame() {
  if (recorder_) recorder_->EndFrame();
  if (!window_) {
    // There is no window to present to; the flush makes the queued draws reach the target surface.
    SDL_RenderFlush(renderer_);
  } else if (!timing_) {
    SDL_RenderPresent(renderer_);
  } else {
    // Flushed first on its own, so the renderer's work on the draws is told apart from the swap.
    const double cpu = CpuTime::ThreadSeconds();
    const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
    const Uint64 start = SDL_GetPerformanceCounter();
    SDL_RenderFlush(renderer_);
    const Uint64 flushed = SDL_GetPerformanceCounter();
    SDL_RenderPresent(renderer_);
    const Uint64 shown = SDL_GetPerformanceCounter();
    // In order: seconds spent flushing, seconds spent presenting, and this thread's CPU seconds
    // over both. Counter ticks are divided by their frequency, so 25,000 ticks at 10,000,000 per
    // second are 0.0025 s.
    lastPresent_ = {static_cast<double>(flushed - start) / freq, static_cast<double>(shown - flushed) / freq,
                    CpuTime::ThreadSeconds() - cpu};
  }
}

// The recorder reads tint and blend mode from the texture, so both must be set before this is
// called.
void Graphics::Copy(SDL_Texture* texture, const SDL_Rect* src, const SDL_FRect& dst) {
  SDL_RenderCopyF(renderer_, texture, src, &dst);
  if (recorder_) recorder_->Copy(texture, src, dst);
}

void Graphics::Geometry(SDL_Texture* texture, const SDL_Vertex* vertices, int count, const int* indices,
                        int indexCount) {
  SDL_RenderGeometry(renderer_, texture, vertices, count, indices, indexCount);
  if (recorder_) recorder_->Geometry(texture, vertices, count, indices, indexCount);
}

// Copies without blending when no see-through pixel can show, which is cheaper. The mode is set on
// every call because a texture keeps the one from its last draw. Turned copies blend regardless,
// as ShowsOnlyOpaque maps texels onto an upright rectangle.
void Graphics::TintAndBlend(const SpriteTexture& tex, const SDL_Rect* src, const SDL_FRect& dst, bool turned,
                            Color color) {
  Tint(tex.texture, color);
  const bool covers = !turned && ToByte(color.a) == 255 && ShowsOnlyOpaque(tex, src, dst);
  SDL_SetTextureBlendMode(tex.texture, covers ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

// Takes the see-through areas near the source part, maps each to where it would be drawn, and
// accepts it only if the clip rect hides it.
bool Graphics::ShowsOnlyOpaque(const SpriteTexture& tex, const SDL_Rect* src, const SDL_FRect& dst) const {
  if (tex.seeThrough.none()) return true;
  const SDL_Rect from = src ? *src : SDL_Rect{0, 0, tex.width, tex.height};
  // An empty source would divide by zero below; answering false just means ordinary blending.
  if (from.w <= 0 || from.h <= 0) return false;
  const float kx = dst.w / static_cast<float>(from.w), ky = dst.h / static_cast<float>(from.h);
  // A texel of margin: a filtered copy samples the neighbours of the texels it shows, and the
  // renderer may round the copy's place by up to a pixel.
  const SDL_Rect reads{from.x - 1, from.y - 1, from.w + 2, from.h + 2};
  return tex.seeThrough.Each(reads, [&](const SDL_Rect& clear) {
    const SDL_Rect near{clear.x - 1, clear.y - 1, clear.w + 2, clear.h + 2};
    SDL_Rect part;
    if (!SDL_IntersectRect(&near, &from, &part)) return true;
    // Say a source 100 texels wide is drawn 200 wide at x 50, so kx is 2. A clear area from texel
    // 91 to the edge is widened to start at 90 and covers x 230 to 250; a clip rect ending at 230
    // hides it.
    const float x0 = dst.x + static_cast<float>(part.x - from.x) * kx,
                x1 = x0 + static_cast<float>(part.w) * kx;
    const float y0 = dst.y + static_cast<float>(part.y - from.y) * ky,
                y1 = y0 + static_cast<float>(part.h) * ky;
    // Unseen if it lies wholly outside the clip rect.
    return x0 >= static_cast<float>(clip_.x + clip_.w) || x1 <= static_cast<float>(clip_.x) ||
           y0 >= static_cast<float>(clip_.y + clip_.h) || y1 <= static_cast<float>(clip_.y);
  });
}

void Graphics::CopyEx(const SpriteTexture& tex, const SDL_Rect* src, const SDL_FRect& dst, float angle,
                      const SDL_FPoint& centre, SDL_RendererFlip flip, Color color) {
  // Whole turns count as upright, as fmod gives 0 for 360 and -720 alike, and so can take the
  // cheaper copy.
  const bool plain = flip == SDL_FLIP_NONE && std::fmod(angle, 360.0f) == 0.0f;
  TintAndBlend(tex, src, dst, !plain, color);
  if (plain) {
    Copy(tex.texture, src, dst);
  } else {
    SDL_RenderCopyExF(renderer_, tex.texture, src, &dst, angle, &centre, flip);
    if (recorder_) recorder_->CopyEx(tex.texture, src, dst, angle, centre, flip);
  }
}

void Graphics::DrawSprite(const Sprite& sprite, Vector2 position, Vector2 size, float angleDegrees,
                          bool flipX, bool flipY, Color color, Vector2 pivot) {
  float w = std::fabs(size.x), h = std::fabs(size.y);
  // Written as a negated comparison so that a NaN size is turned away too.
  if (!(w > 0.0f && h > 0.0f) || color.a <= 0.0f) return;
  const SpriteTexture* tex = textures_->ForDrawnSize(sprite, {w, h});
  if (!tex) return;
  // Within a pixel of the raster: draw it unscaled, the cheapest blit there is.
  if (std::fabs(tex->width - w) < 1.0f && std::fabs(tex->height - h) < 1.0f) {
    // A draw of 99.4 x 50.3 with a 100 x 50 raster becomes 100 x 50. This comes before the pivot
    // is worked out, so that the pivot point stays on `position`.
    w = static_cast<float>(tex->width);
    h = static_cast<float>(tex->height);
  }
  // A negative size mirrors like a flip, and the two together cancel out.
  const bool fx = flipX != (size.x < 0.0f), fy = flipY != (size.y < 0.0f);
  // SDL mirrors the image inside its rectangle, so the pivot moves to the opposite side. With
  // pivot.x 0.25 and width 100, a flipped sprite starts 75 pixels left of `position` instead of
  // 25.
  const float px = fx ? 1.0f - pivot.x : pivot.x, py = fy ? 1.0f - pivot.y : pivot.y;
  // Pivots count upwards from the bottom and SDL downwards from the top, hence 1 - py.
  const SDL_FPoint centre{px * w, (1.0f - py) * h};
  const SDL_FRect dst{position.x - centre.x, position.y - centre.y, w, h};
  const int flip = (fx ? SDL_FLIP_HORIZONTAL : 0) | (fy ? SDL_FLIP_VERTICAL : 0);
  CopyEx(*tex, nullptr, dst, angleDegrees, centre, static_cast<SDL_RendererFlip>(flip), color);
}

void Graphics::DrawSpriteAffine(const Sprite& sprite, const Matrix2D& m, Color color, Rect uv) {
  const Vector2 axisX{m.a, m.b}, axisY{m.c, m.d};
  // The matrix columns are the image's top and left edges in pixels, so their lengths are the
  // drawn width and height.
  const float lenX = axisX.Length(), lenY = axisY.Length();
  if (!(lenX > 1e-4f && lenY > 1e-4f && uv.width > 0.0f && uv.height > 0.0f) || color.a <= 0.0f) return;
  // The raster is for the whole image: a part half as wide (uv.width 0.5) drawn 100 pixels wide
  // needs a raster 200 wide.
  const SpriteTexture* tex = textures_->ForDrawnSize(sprite, {lenX / uv.width, lenY / uv.height});
  if (!tex) return;
  const bool wholeImage = uv == Rect{0, 0, 1, 1};
  // The dot product over both lengths is the cosine of the angle between the axes. Above 0.001,
  // about 0.06 degrees off square, the shape is a slanted one that a turned copy cannot draw, so
  // it goes out as triangles.
  if (std::fabs(Vector2::Dot(axisX, axisY)) > 1e-3f * lenX * lenY) {
    const Vector2 corners[4] = {m.MultiplyPoint({0, 0}), m.MultiplyPoint({1, 0}), m.MultiplyPoint({1, 1}),
                                m.MultiplyPoint({0, 1})};
    DrawQuadGeometry(*tex, corners, uv, color);
    return;
  }
  // Orthogonal axes: a rotated, scaled rectangle, mirrored when the determinant is negative.
  const SDL_Rect src =
      ToSdlRect({uv.x * tex->width, uv.y * tex->height, uv.width * tex->width, uv.height * tex->height});
  // The middle stays put under turning and mirroring, so the upright rectangle is laid around it
  // and turned about it.
  const Vector2 mid = m.MultiplyPoint({0.5f, 0.5f});
  const SDL_FRect dst{mid.x - lenX * 0.5f, mid.y - lenY * 0.5f, lenX, lenY};
  const float angle = std::atan2(m.b, m.a) * kRad2Deg;
  // One vertical flip is enough for either mirroring, since the angle carries the rest: axes
  // (-100, 0) and (0, 50) give 180 degrees and a negative determinant, and a half turn plus a
  // vertical flip is a horizontal mirror.
  const bool mirrored = m.a * m.d - m.b * m.c < 0.0f;
  CopyEx(*tex, wholeImage ? nullptr : &src, dst, angle, {lenX * 0.5f, lenY * 0.5f},
         mirrored ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE, color);
}

void Graphics::DrawQuadGeometry(const SpriteTexture& tex, const Vector2 corners[4], Rect uv, Color color) {
  const SDL_Color c = ToSdlColor(color);
  const SDL_FPoint uvs[4] = {{uv.x, uv.y}, {uv.xMax(), uv.y}, {uv.xMax(), uv.yMax()}, {uv.x, uv.yMax()}};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = {{corners[i].x, corners[i].y}, c, uvs[i]};
  // Corners run round the outline from the top-left, as `uvs` does, so both triangles share the
  // diagonal from 0 to 2.
  static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
  // The colour travels with the vertices here, and the texture may still hold the blend mode of an
  // earlier copy.
  PlainBlend(tex.texture);
  Geometry(tex.texture, v, 4, kIndices, 6);
}

void Graphics::DrawGeometry(const Sprite* sprite, std::span<const Vertex> vertices,
                            std::span<const int> indices, float rasterEdge) {
  SDL_Texture* texture = nullptr;
  // While collecting, untextured triangles have no raster to ask for; a call with a sprite goes on
  // to the texture cache.
  if (!sprite && collecting()) return;
  if (sprite) {
    const Vector2 natural = sprite->naturalSize();
    // rasterEdge is the wanted longer side: a 200 x 100 sprite with edge 400 asks for 400 x 200.
    // Zero or less keeps the natural size.
    const float scale = rasterEdge > 0.0f ? rasterEdge / std::max(natural.x, natural.y) : 1.0f;
    const SpriteTexture* tex = textures_->ForDrawnSize(*sprite, natural * scale);
    if (!tex) return;
    texture = tex->texture;
    PlainBlend(texture);
  }
  scratchVertices_.clear();
  for (const Vertex& v : vertices) {
    scratchVertices_.push_back({{v.position.x, v.position.y}, ToSdlColor(v.color), {v.uv.x, v.uv.y}});
  }
  const int vertexCount = static_cast<int>(vertices.size());
  // Only whole triangles are drawn: 8 indices count as 6.
  const size_t usable = (indices.empty() ? vertices.size() : indices.size()) / 3 * 3;
  for (size_t i = 0; i < (indices.empty() ? 0 : usable); ++i) {
    if (indices[i] < 0 || indices[i] >= vertexCount) {
      SDL_assert(!"DrawGeometry: index out of range");
      // Assertions may be compiled out, so the return is what keeps a bad index from reaching SDL.
      // Indices past `usable` are not checked because they are not sent.
      return;
    }
  }
  if (usable == 0) return;
  if (indices.empty()) {
    Geometry(texture, scratchVertices_.data(), static_cast<int>(usable), nullptr, 0);
  } else {
    Geometry(texture, scratchVertices_.data(), vertexCount, indices.data(), static_cast<int>(usable));
  }
}

void Graphics::FillRect(Rect rect, Color color) {
  if (color.a <= 0.0f || collecting()) return;
  const SDL_Color c = ToSdlColor(color);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  const SDL_FRect r{rect.x, rect.y, rect.width, rect.height};
  // Opaque blending is a copy: without it the software renderer fills several times faster.
  const bool opaque = c.a == 255;
  if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_RenderFillRectF(renderer_, &r);
  if (opaque) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  if (recorder_) recorder_->Fill(r, c);
}

void Graphics::DrawText(const TextTexture& text, Vector2 topLeft, Color color, float scale) {
  SDL_Texture* texture = text.sdlTexture();
  if (!texture || color.a <= 0.0f || !(scale > 0.0f) || collecting()) return;
  Tint(texture, color);
  // The corner is rounded so that at scale 1 the text's pixels fall on output pixels instead of
  // being smeared between two.
  const SDL_FRect dst{std::round(topLeft.x), std::round(topLeft.y), text.width() * scale,
                      text.height() * scale};
  Copy(texture, nullptr, dst);
}

PixelImage Graphics::ReadPixels() {
  PixelImage image;
  Vector2 out = outputSize();
  image.width = static_cast<int>(out.x);
  image.height = static_cast<int>(out.y);
  image.rgba.resize(static_cast<size_t>(image.width) * image.height * 4);
  // Reads cover the viewport only, so the whole output is read through a full-size one.
  SDL_RenderSetViewport(renderer_, nullptr);
  // A failed read is logged, and the image is still returned at its full size.
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, image.rgba.data(), image.width * 4) !=
      0) {
    Log::Error(std::string("graphics: cannot read the frame back: ") + SDL_GetError());
  }
  ApplyViewport();
  return image;
}

namespace {

/// An SDL stream that collects what is written to it in `bytes`.
struct GrowingBuffer {
  std::string bytes;
  // Where the next write goes. A seek may put it past the end; the next write then fills the gap
  // with zeros.
  size_t at = 0;
};

GrowingBuffer& BufferOf(SDL_RWops* rw) { return *static_cast<GrowingBuffer*>(rw->hidden.unknown.data1); }

// The stream only borrows `buffer`, which must outlive it and stay where it is.
SDL_RWops* WriteToMemory(GrowingBuffer& buffer) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &buffer;
  rw->size = [](SDL_RWops* r) -> Sint64 { return static_cast<Sint64>(BufferOf(r).bytes.size()); };
  rw->seek = [](SDL_RWops* r, Sint64 offset, int whence) -> Sint64 {
    GrowingBuffer& b = BufferOf(r);
    const Sint64 base = whence == RW_SEEK_SET   ? 0
                        : whence == RW_SEEK_CUR ? static_cast<Sint64>(b.at)
                                                : static_cast<Sint64>(b.bytes.size());
    if (base + offset < 0) return -1;
    b.at = static_cast<size_t>(base + offset);
    return base + offset;
  };
  // The stream is for writing only, so a read reports nothing read.
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* r, const void* data, size_t size, size_t count) -> size_t {
    GrowingBuffer& b = BufferOf(r);
    const size_t n = size * count;
    // Grows only when the write passes the end, so after seeking back it overwrites: 4 bytes
    // written at 10 in a 100-byte buffer leave it at 100.
    if (b.at + n > b.bytes.size()) b.bytes.resize(b.at + n);
    std::memcpy(b.bytes.data() + b.at, data, n);
    b.at += n;
    return count;
  };
  rw->close = [](SDL_RWops* r) -> int {
    // Frees the stream alone; the collected bytes stay with the caller.
    SDL_FreeRW(r);
    return 0;
  };
  return rw;
}

}  // namespace

bool Graphics::SavePNG(const std::filesystem::path& file, std::string* error) {
  PixelImage image = ReadPixels();
  // The surface uses the image's own pixels without copying them, so `image` must live until the
  // surface is freed.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image.rgba.data(), image.width, image.height, 32,
                                                            image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return Fail(error, "cannot save " + file.string() + ": " + SDL_GetError());
  // Made in memory, then written whole or not at all.
  GrowingBuffer png;
  SDL_RWops* rw = WriteToMemory(png);
  // The final 1 has SDL_image close the stream itself, on failure too. A stream that could not be
  // made takes the same error path.
  const int status = rw ? IMG_SavePNG_RW(surface, rw, 1) : -1;
  SDL_FreeSurface(surface);
  if (status != 0) return Fail(error, "cannot save " + file.string() + ": " + IMG_GetError());
  std::string why;
  if (!WriteOutputFile(file, png.bytes, &why)) return Fail(error, why);
  return true;
}

void Graphics::ClearCache() {
  textures_->Clear();
  text_->Clear();
}

}  // namespace Engine
