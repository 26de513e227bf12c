#pragma once
// Sprite textures by raster size, bounded by bytes and evicted least recently used first.
#include <SDL.h>

#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Math.hpp"
#include "engine/render/backend/RasterCache.hpp"
#include "engine/render/backend/RenderTypes.hpp"
#include "engine/render/backend/SeeThrough.hpp"
#include "engine/render/backend/Sprite.hpp"

namespace Engine {

struct SpriteTexture {
  SDL_Texture* texture = nullptr;
  int width = 0;
  int height = 0;
  /// Nine-slice rasters only: the sprite's border in this texture's pixels.
  SpriteBorder border{};
  /// Where its pixels are not fully opaque. A copy that shows none of them, under an opaque
  /// tint, gives the same picture without blending, for far less work per pixel.
  SeeThrough seeThrough;
};

class TextureCache {
 public:
  /// Level 30 played through in the 540x960 window peaks at 9 MB of rasters (183 textures, the
  /// menu's and the play screen's together); they grow with the screen's area, to about 36 MB on a
  /// 1080x1920 phone. 48 MB keeps a level and the screen before it there without evicting in
  /// play; bigger screens evict the oldest screen's rasters first.
  static constexpr size_t kDefaultBudget = 48u << 20;
  /// Largest raster edge in pixels; bigger draws are stretched from this.
  static constexpr int kMaxRasterEdge = 4096;
  /// While a drawn size changes (a scale animation), a raster of the same sprite drawn in this or
  /// the last frame that is at most this much larger, or this much smaller, than the size is drawn
  /// instead of making a new one. A raster made ahead (Prepare) and a nine-slice's may shrink
  /// further: a pop-in that starts small then draws from the raster made for its size at rest.
  static constexpr float kReuseLarger = 1.25f;
  static constexpr float kReuseLargerAhead = 2.0f;
  static constexpr float kReuseSmaller = 1.1f;
  /// A size drawn from a neighbouring raster for this many consecutive frames gets its own exact
  /// raster: where an animation comes to rest, the picture is pixel for pixel again.
  static constexpr int kSettleFrames = 30;
  /// A nine-slice raster keeps its corners whole and at most this many pixels of the stretched
  /// middle each way.
  static constexpr int kSliceMiddle = 32;

  explicit TextureCache(SDL_Renderer* renderer, size_t budgetBytes = kDefaultBudget);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  /// A texture for drawing `sprite` at `drawnPx` pixels (signs ignored). An SVG is rasterised at
  /// a size the first time it is drawn there, exactly, so a steady draw is an unscaled blit and
  /// made once; a size that keeps changing draws from a neighbouring raster (see kReuseLarger)
  /// until it rests. PNGs always use their own pixels. nullptr (logged once) if the sprite cannot
  /// be rasterised.
  const SpriteTexture* ForDrawnSize(const Sprite& sprite, Vector2 drawnPx);
  /// A nine-slice texture for `sprite` drawn with its border `borderScale` times its natural
  /// size: the corners at that pixel density, the stretched edges and centre cut down to
  /// kSliceMiddle pixels. Sizes that change reuse a neighbour as ForDrawnSize does.
  const SpriteTexture* ForSliced(const Sprite& sprite, float borderScale);

  /// Makes the exact raster that ForDrawnSize / ForSliced will want for this size now, ahead of
  /// the frame that draws it. Does nothing when it is there already.
  void Prepare(const Sprite& sprite, Vector2 drawnPx);
  void PrepareSliced(const Sprite& sprite, float borderScale);
  /// While collecting, ForDrawnSize and ForSliced return nullptr (so nothing is drawn) and queue
  /// each raster they would need that is not made yet, for MakeQueued.
  void SetCollecting(bool on) { collecting_ = on; }
  bool collecting() const { return collecting_; }
  /// Makes queued rasters, oldest first, until `seconds` have gone (at least one); true while
  /// some are left. Sprites freed meanwhile are skipped.
  bool MakeQueued(double seconds);
  size_t queued() const { return queue_.size(); }

  /// Marks a new frame for the settle tracking.
  void BeginFrame();
  /// A new screen begins: what it draws first is made exactly, never borrowed from the last one.
  void BeginScreen() { screenStart_ = frame_ + 1; }
  void Clear();
  /// Large SVG rasters are kept in `folder` between runs (none when empty, the default).
  void KeepRastersIn(std::filesystem::path folder) { rasters_ = RasterCache(std::move(folder)); }
  /// Evicts down to the new budget at once.
  void SetBudget(size_t bytes);
  TextureCacheStats stats() const {
    return {static_cast<int>(entries_.size()), bytes_, rasterisations_, rastersRead_};
  }

 private:
  enum class Kind : std::uint8_t { Whole, Sliced };
  struct Key {
    std::uint64_t sprite;
    int width;  // the whole sprite's raster size (for a nine-slice too, before its middle is cut)
    int height;
    Kind kind;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<std::uint64_t>()(
          (k.sprite * 2 + static_cast<unsigned>(k.kind)) * 0x9E3779B97F4A7C15ull ^
          (static_cast<std::uint64_t>(k.width) << 32 | static_cast<unsigned>(k.height)));
    }
  };
  struct Entry {
    SpriteTexture texture;
    size_t bytes;
    std::list<Key>::iterator order;
    std::int64_t lastUsed;  // frame
    bool madeAhead = false;
  };
  struct Queued {
    std::weak_ptr<const Sprite> sprite;
    Key key;
  };
  struct Streak {
    std::int64_t lastFrame;
    int frames;
  };

  static Key ExactKey(const Sprite& sprite, Vector2 drawnPx, Kind kind);
  static Key SlicedKey(const Sprite& sprite, float borderScale);
  const SpriteTexture* Resolve(const Sprite& sprite, const Key& exact);
  const SpriteTexture* Find(const Key& key);
  /// The cached key of the same sprite and kind nearest to `exact` within the reuse range, if any.
  const Key* Neighbour(const Key& exact);
  const SpriteTexture* Make(const Sprite& sprite, const Key& key, bool ahead = false);
  SDL_Surface* MakeSurface(const Sprite& sprite, const Key& key, SpriteBorder* border, std::string* error);
  bool CountSettleFrame(const Key& exact);
  void EvictToBudget(const Key& keep);
  void Erase(std::unordered_map<Key, Entry, KeyHash>::iterator it);

  SDL_Renderer* renderer_;
  size_t budget_;
  size_t bytes_ = 0;
  std::uint64_t rasterisations_ = 0;
  std::uint64_t rastersRead_ = 0;
  std::int64_t frame_ = 0;
  std::int64_t screenStart_ = 0;
  std::list<Key> order_;  // most recently used first
  std::unordered_map<Key, Entry, KeyHash> entries_;
  std::unordered_map<std::uint64_t, std::vector<Key>> bySprite_;  // every cached key of a sprite
  std::unordered_map<Key, Streak, KeyHash> streaks_;
  bool collecting_ = false;
  std::deque<Queued> queue_;
  std::unordered_set<Key, KeyHash> queuedKeys_;
  RasterCache rasters_{{}};
};

}  // namespace Engine
