#pragma once
// Large SVG rasters kept on disk between runs: a full-screen background takes far longer to
// rasterise than to read back, and it is drawn on the very first frame. Keyed by the SVG's bytes,
// the raster size and the rasteriser's version, so a changed picture or library makes it again.
// Rasters smaller than kMinPixels are quicker to make than to read and are not kept.
#include <SDL.h>

#include <cstdint>
#include <filesystem>

#include "engine/platform/FileCache.hpp"
#include "engine/render/backend/Sprite.hpp"

namespace Engine {

class RasterCache {
 public:
  static constexpr int kMinPixels = 256 * 256;
  static constexpr size_t kMaxBytes = 48u << 20;

  /// No folder (empty) keeps nothing.
  explicit RasterCache(std::filesystem::path folder);
  /// `rasters` in the data folder, or empty when there is none.
  static std::filesystem::path DefaultFolder();

  /// Whether a raster of this size is worth keeping at all.
  static bool Worth(int width, int height) { return static_cast<std::int64_t>(width) * height >= kMinPixels; }
  static std::uint64_t KeyOf(const Sprite& sprite, int width, int height);

  /// The stored raster of `sprite` rasterised for the box `width` x `height`, or null.
  SDL_Surface* Load(const Sprite& sprite, int width, int height) const;
  /// Keeps `surface` (what rasterising for that box gave) for next time; RGBA32 surfaces only.
  void Store(const Sprite& sprite, int width, int height, SDL_Surface* surface) const;

 private:
  FileCache files_;
};

}  // namespace Engine
