#pragma once
// Sprite textures by raster size, bounded by bytes and evicted least recently used first.
#include <SDL.h>

#include <cstdint>
#include <list>
#include <unordered_map>

#include "engine/core/Math.hpp"
#include "engine/render/backend/RasterCache.hpp"
#include "engine/render/backend/RenderTypes.hpp"
#include "engine/render/backend/Sprite.hpp"

namespace Engine {

struct SpriteTexture {
  SDL_Texture* texture = nullptr;
  int width = 0;
  int height = 0;
};

class TextureCache {
 public:
  static constexpr size_t kDefaultBudget = 256u << 20;
  /// Largest raster edge in pixels; bigger draws are stretched from this.
  static constexpr int kMaxRasterEdge = 4096;
  /// A draw size seen in this many consecutive frames gets a raster of its own exact size.
  static constexpr int kStableFrames = 3;

  explicit TextureCache(SDL_Renderer* renderer, size_t budgetBytes = kDefaultBudget);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  /// A texture for drawing `sprite` at `drawnPx` pixels (signs ignored). SVGs are rasterised at the
  /// drawn size rounded up to a 1/8-octave step, so a size that keeps changing reuses a few
  /// rasters; a size that holds still for kStableFrames frames gets an exact raster, because
  /// unscaled blits are several times cheaper. PNGs always use their own pixels. nullptr (logged
  /// once) if the sprite cannot be rasterised.
  const SpriteTexture* ForDrawnSize(const Sprite& sprite, Vector2 drawnPx);
  /// A texture rasterised to fit the box `width` x `height` (keeping the aspect ratio); PNGs
  /// ignore the box.
  const SpriteTexture* ForBox(const Sprite& sprite, int width, int height);

  /// Marks a new frame for the stable-size tracking.
  void BeginFrame();
  void Clear();
  /// Large SVG rasters are kept in `folder` between runs (none when empty, the default).
  void KeepRastersIn(std::filesystem::path folder) { rasters_ = RasterCache(std::move(folder)); }
  /// Evicts down to the new budget at once.
  void SetBudget(size_t bytes);
  TextureCacheStats stats() const {
    return {static_cast<int>(entries_.size()), bytes_, rasterisations_, rastersRead_};
  }

  /// The 1/8-octave step at or above `pixels` (at least 1).
  static int SizeBucket(float pixels);

 private:
  struct Key {
    std::uint64_t sprite;
    int width;
    int height;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<std::uint64_t>()(
          k.sprite * 0x9E3779B97F4A7C15ull ^
          (static_cast<std::uint64_t>(k.width) << 32 | static_cast<unsigned>(k.height)));
    }
  };
  struct Entry {
    SpriteTexture texture;
    size_t bytes;
    std::list<Key>::iterator order;
  };
  struct Streak {
    std::int64_t lastFrame;
    int frames;
  };

  const SpriteTexture* Find(const Key& key);
  const SpriteTexture* Make(const Sprite& sprite, const Key& key);
  bool CountStableFrame(const Key& exact);
  void EvictToBudget(const Key& keep);
  void Erase(std::unordered_map<Key, Entry, KeyHash>::iterator it);

  SDL_Renderer* renderer_;
  size_t budget_;
  size_t bytes_ = 0;
  std::uint64_t rasterisations_ = 0;
  std::uint64_t rastersRead_ = 0;
  std::int64_t frame_ = 0;
  std::list<Key> order_;  // most recently used first
  std::unordered_map<Key, Entry, KeyHash> entries_;
  std::unordered_map<Key, Streak, KeyHash> streaks_;
  RasterCache rasters_{{}};
};

}  // namespace Engine
