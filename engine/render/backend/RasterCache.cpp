/*
 * Writes RGBA pixel blocks to disk and turns them back into SDL surfaces, leaving the file
 * handling to FileCache. Load and Store both go through KeyOf, so a raster is found again only
 * under the same picture bytes, requested size and library version. The surface's own size travels
 * beside the pixels as one 64-bit number, packed by Meta and unpacked in Load. An empty folder or
 * a raster too small for Worth makes both do nothing.
 */
#include "engine/render/backend/RasterCache.hpp"

#include <SDL_image.h>

#include "engine/platform/Application.hpp"

namespace Engine {
namespace {

constexpr std::array<char, 8> kKind = {'S', 'W', 'R', 'A', 'S', 'T', '0', '1'};
constexpr std::uint32_t kFormat = SDL_PIXELFORMAT_RGBA32;
constexpr int kMaxEdge = 16384;

// Width goes in the high 32 bits and height in the low 32; the unsigned cast stops a height's sign
// bits from spilling into the width.
std::uint64_t Meta(int width, int height) {
  return static_cast<std::uint64_t>(width) << 32 | static_cast<std::uint32_t>(height);
}

}  // namespace

RasterCache::RasterCache(std::filesystem::path folder)
    : files_(std::move(folder), kKind, FileCache::Limits{256, kMaxBytes}) {}

std::filesystem::path RasterCache::DefaultFolder() {
  const std::filesystem::path data = Application::cacheDataPath();
  return data.empty() ? std::filesystem::path() : data / "rasters";
}

std::uint64_t RasterCache::KeyOf(const Sprite& sprite, int width, int height) {
  const SDL_version* linked = IMG_Linked_Version();
  const std::int32_t fields[] = {width,         height,        linked->major,
                                 linked->minor, linked->patch, static_cast<std::int32_t>(kFormat)};
  std::uint64_t h = FileCache::Hash(kKind.data(), kKind.size());
  h = FileCache::Hash(fields, sizeof fields, h);
  return FileCache::Hash(sprite.bytes().data(), sprite.bytes().size(), h);
}

SDL_Surface* RasterCache::Load(const Sprite& sprite, int width, int height) const {
  if (files_.folder().empty() || !Worth(width, height)) return nullptr;
  SDL_Surface* surface = nullptr;
  const bool read = files_.Read(KeyOf(sprite, width, height), [&](std::uint64_t meta, std::uint64_t size) {
    const auto w = static_cast<int>(meta >> 32), h = static_cast<int>(meta & 0xFFFFFFFFu);
    // Checked before anything is allocated: 1920 x 1080 must come with exactly 8294400 bytes.
    if (w < 1 || h < 1 || w > kMaxEdge || h > kMaxEdge || size != static_cast<std::uint64_t>(w) * h * 4)
      return static_cast<void*>(nullptr);
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kFormat);
    // Read straight into the pixels when the rows are packed, as they are for this format.
    return surface && surface->pitch == w * 4 ? surface->pixels : nullptr;
  });
  // A read can fail after the callback made the surface, so it is freed here; SDL accepts null.
  if (read) return surface;
  SDL_FreeSurface(surface);
  return nullptr;
}

void RasterCache::Store(const Sprite& sprite, int width, int height, SDL_Surface* surface) const {
  // Null is tested first, so a failed raster can be passed straight in. Packed rows let the pixels
  // go out as one block.
  if (files_.folder().empty() || !surface || !Worth(width, height) || surface->format->format != kFormat ||
      surface->pitch != surface->w * 4 || SDL_MUSTLOCK(surface))
    return;
  files_.Write(KeyOf(sprite, width, height), Meta(surface->w, surface->h), surface->pixels,
               static_cast<size_t>(surface->pitch) * surface->h);
}

}  // namespace Engine
