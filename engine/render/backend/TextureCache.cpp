#include "engine/render/backend/TextureCache.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "engine/platform/Log.hpp"

namespace Engine {
namespace {

SDL_Surface* Rasterise(const Sprite& sprite, int width, int height, std::string* error) {
  const std::vector<std::uint8_t>& bytes = sprite.bytes();
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) {
    *error = SDL_GetError();
    return nullptr;
  }
  SDL_Surface* surface =
      sprite.format() == SpriteFormat::Svg ? IMG_LoadSizedSVG_RW(rw, width, height) : IMG_LoadPNG_RW(rw);
  SDL_RWclose(rw);
  if (!surface) *error = IMG_GetError();
  return surface;
}

// A failed raster stays cached as an entry without a texture, so it is reported only once.
const SpriteTexture* Usable(const SpriteTexture* t) { return t && t->texture ? t : nullptr; }

int ClampEdge(float pixels) { return std::clamp(static_cast<int>(pixels), 1, TextureCache::kMaxRasterEdge); }

// Copies `from` into a smaller surface: the first `lead` and last `trail` pixels of each axis
// whole, the run between them squeezed to `middle` pixels.
struct Cut {
  int lead, middle, trail;
};
SDL_Surface* CutMiddle(SDL_Surface* from, Cut x, Cut y, std::string* error) {
  SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, x.lead + x.middle + x.trail,
                                                   y.lead + y.middle + y.trail, 32, from->format->format);
  if (!to) {
    *error = SDL_GetError();
    return nullptr;
  }
  SDL_SetSurfaceBlendMode(from, SDL_BLENDMODE_NONE);  // copy the alpha, do not blend it
  const int sx[4] = {0, x.lead, from->w - x.trail, from->w}, sy[4] = {0, y.lead, from->h - y.trail, from->h};
  const int dx[4] = {0, x.lead, x.lead + x.middle, to->w}, dy[4] = {0, y.lead, y.lead + y.middle, to->h};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      SDL_Rect src{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
      SDL_Rect dst{dx[col], dy[row], dx[col + 1] - dx[col], dy[row + 1] - dy[row]};
      if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) continue;
      const int status = src.w == dst.w && src.h == dst.h ? SDL_BlitSurface(from, &src, to, &dst)
                                                          : SDL_BlitScaled(from, &src, to, &dst);
      if (status != 0) {
        *error = SDL_GetError();
        SDL_FreeSurface(to);
        return nullptr;
      }
    }
  }
  return to;
}

// One axis of a nine-slice raster: its two borders in raster pixels and the middle kept.
Cut CutAxis(int length, float lead, float trail) {
  Cut c{std::clamp(static_cast<int>(std::lround(lead)), 0, length), 0, 0};
  c.trail = std::clamp(static_cast<int>(std::lround(trail)), 0, length - c.lead);
  c.middle = std::min(length - c.lead - c.trail, TextureCache::kSliceMiddle);
  return c;
}

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, size_t budgetBytes)
    : renderer_(renderer), budget_(budgetBytes) {}

TextureCache::~TextureCache() { Clear(); }

TextureCache::Key TextureCache::ExactKey(const Sprite& sprite, Vector2 drawnPx, Kind kind) {
  if (sprite.format() == SpriteFormat::Png) return {sprite.id(), 0, 0, Kind::Whole};
  return {sprite.id(), ClampEdge(std::fabs(drawnPx.x)), ClampEdge(std::fabs(drawnPx.y)), kind};
}

TextureCache::Key TextureCache::SlicedKey(const Sprite& sprite, float borderScale) {
  const float scale = std::max(borderScale, 0.01f);
  const Vector2 natural = sprite.naturalSize();
  return ExactKey(sprite, {std::round(natural.x * scale), std::round(natural.y * scale)}, Kind::Sliced);
}

const SpriteTexture* TextureCache::ForDrawnSize(const Sprite& sprite, Vector2 drawnPx) {
  return Resolve(sprite, ExactKey(sprite, drawnPx, Kind::Whole));
}

const SpriteTexture* TextureCache::ForSliced(const Sprite& sprite, float borderScale) {
  return Resolve(sprite, SlicedKey(sprite, borderScale));
}

void TextureCache::Prepare(const Sprite& sprite, Vector2 drawnPx) {
  const Key key = ExactKey(sprite, drawnPx, Kind::Whole);
  if (!Find(key)) Make(sprite, key, true);
}

void TextureCache::PrepareSliced(const Sprite& sprite, float borderScale) {
  const Key key = SlicedKey(sprite, borderScale);
  if (!Find(key)) Make(sprite, key, true);
}

const SpriteTexture* TextureCache::Resolve(const Sprite& sprite, const Key& exact) {
  if (collecting_) {
    if (auto it = entries_.find(exact); it != entries_.end()) {
      // Made for an earlier screen: wanted ahead on this one too, so it lends to pop-ins here.
      it->second.lastUsed = std::max(frame_, screenStart_);
      it->second.madeAhead = true;
    } else if (queuedKeys_.insert(exact).second) {
      queue_.push_back({sprite.weak_from_this(), exact});
    }
    return nullptr;
  }
  if (const SpriteTexture* hit = Find(exact)) return Usable(hit);
  // A size never drawn before is made at once, unless a neighbour stands in for it while it
  // changes; it is made only when it holds still. One within a pixel each way is as good as its
  // own (a draw that close is an unscaled blit).
  if (const Key* near = Neighbour(exact)) {
    const bool close = std::abs(near->width - exact.width) <= 1 && std::abs(near->height - exact.height) <= 1;
    if (close || !CountSettleFrame(exact)) return Usable(Find(*near));
  }
  return Usable(Make(sprite, exact));
}

const TextureCache::Key* TextureCache::Neighbour(const Key& exact) {
  auto keys = bySprite_.find(exact.sprite);
  if (keys == bySprite_.end()) return nullptr;
  // Only a size in motion borrows, from a raster drawn this or last frame: a still one appearing
  // beside an old raster is made at once. Rasters made ahead and nine-slices (pop-ins) also lend.
  const std::int64_t recent = std::max(frame_ - 1, screenStart_);
  const Key* best = nullptr;
  float bestOff = 0.0f;
  for (const Key& k : keys->second) {
    if (k.kind != exact.kind) continue;
    const Entry& e = entries_.at(k);
    const bool ahead = (e.madeAhead || k.kind == Kind::Sliced) && e.lastUsed >= screenStart_;
    if (!ahead && e.lastUsed < recent) continue;
    const float larger = ahead ? kReuseLargerAhead : kReuseLarger;
    const float rx = static_cast<float>(k.width) / exact.width,
                ry = static_cast<float>(k.height) / exact.height;
    const float lo = std::min(rx, ry), hi = std::max(rx, ry);
    if (lo * kReuseSmaller < 1.0f || hi > larger) continue;
    const float off = std::max(hi, 1.0f / lo);
    if (!best || off < bestOff) {
      best = &k;
      bestOff = off;
    }
  }
  return best;
}

bool TextureCache::MakeQueued(double seconds) {
  const auto start = std::chrono::steady_clock::now();
  while (!queue_.empty()) {
    const Queued next = queue_.front();
    queue_.pop_front();
    queuedKeys_.erase(next.key);
    const std::shared_ptr<const Sprite> sprite = next.sprite.lock();
    if (!sprite || Find(next.key)) continue;
    Make(*sprite, next.key, true);
    if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= seconds) break;
  }
  return !queue_.empty();
}

bool TextureCache::CountSettleFrame(const Key& exact) {
  Streak& streak = streaks_.try_emplace(exact, Streak{frame_ - 2, 0}).first->second;
  if (streak.lastFrame == frame_) return false;
  streak.frames = streak.lastFrame == frame_ - 1 ? streak.frames + 1 : 1;
  streak.lastFrame = frame_;
  if (streak.frames < kSettleFrames) return false;
  streaks_.erase(exact);
  return true;
}

void TextureCache::BeginFrame() {
  ++frame_;
  // Sizes that stopped being drawn are forgotten now and then, so the map stays small.
  if (frame_ % 64 == 0)
    std::erase_if(streaks_, [&](const auto& s) { return s.second.lastFrame < frame_ - 1; });
}

const SpriteTexture* TextureCache::Find(const Key& key) {
  auto it = entries_.find(key);
  if (it == entries_.end()) return nullptr;
  order_.splice(order_.begin(), order_, it->second.order);
  it->second.lastUsed = frame_;
  return &it->second.texture;
}

SDL_Surface* TextureCache::MakeSurface(const Sprite& sprite, const Key& key, SpriteBorder* border,
                                       std::string* error) {
  const bool svg = sprite.format() == SpriteFormat::Svg;
  SDL_Surface* whole = svg ? rasters_.Load(sprite, key.width, key.height) : nullptr;
  if (whole) {
    ++rastersRead_;
  } else {
    whole = Rasterise(sprite, key.width, key.height, error);
    if (svg) rasters_.Store(sprite, key.width, key.height, whole);
  }
  if (!whole || !svg) {
    *border = sprite.border;  // a PNG's own pixels are its natural ones
    return whole;
  }
  if (key.kind != Kind::Sliced) return whole;
  // Rasterised whole at the corners' density, then cut down: the middle is only ever stretched.
  const Vector2 natural = sprite.naturalSize();
  const float kx = whole->w / natural.x, ky = whole->h / natural.y;
  const SpriteBorder& b = sprite.border;
  const Cut x = CutAxis(whole->w, b.left * kx, b.right * kx),
            y = CutAxis(whole->h, b.top * ky, b.bottom * ky);
  *border = {static_cast<float>(x.lead), static_cast<float>(y.trail), static_cast<float>(x.trail),
             static_cast<float>(y.lead)};
  SDL_Surface* cut = CutMiddle(whole, x, y, error);
  SDL_FreeSurface(whole);
  return cut;
}

const SpriteTexture* TextureCache::Make(const Sprite& sprite, const Key& key, bool ahead) {
  ++rasterisations_;
  std::string error;
  SpriteTexture made;
  SDL_Surface* surface = MakeSurface(sprite, key, &made.border, &error);
  if (surface) {
    made.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    made.width = surface->w;
    made.height = surface->h;
    made.seeThrough = SeeThrough::Of(surface);
    SDL_FreeSurface(surface);
    if (!made.texture) error = SDL_GetError();
  }
  if (made.texture) {
    SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
  } else {
    Log::Error("Sprite " + sprite.name() + ": cannot make a " + std::to_string(key.width) + "x" +
               std::to_string(key.height) + " texture: " + error);
    made = {};
  }
  order_.push_front(key);
  const size_t bytes = static_cast<size_t>(made.width) * made.height * 4;
  Entry& entry = entries_[key] =
      Entry{made, bytes, order_.begin(), ahead ? std::max(frame_, screenStart_) : frame_, ahead};
  bySprite_[key.sprite].push_back(key);
  bytes_ += bytes;
  EvictToBudget(key);
  return &entry.texture;
}

void TextureCache::EvictToBudget(const Key& keep) {
  while (bytes_ > budget_ && !order_.empty() && !(order_.back() == keep)) Erase(entries_.find(order_.back()));
}

void TextureCache::Erase(std::unordered_map<Key, Entry, KeyHash>::iterator it) {
  const Key key = it->first;
  if (it->second.texture.texture) SDL_DestroyTexture(it->second.texture.texture);
  bytes_ -= it->second.bytes;
  order_.erase(it->second.order);
  entries_.erase(it);
  auto keys = bySprite_.find(key.sprite);
  std::erase(keys->second, key);
  if (keys->second.empty()) bySprite_.erase(keys);
}

void TextureCache::Clear() {
  while (!entries_.empty()) Erase(entries_.begin());
  streaks_.clear();
  queue_.clear();
  queuedKeys_.clear();
}

void TextureCache::SetBudget(size_t bytes) {
  budget_ = bytes;
  while (bytes_ > budget_ && !order_.empty()) Erase(entries_.find(order_.back()));
}

}  // namespace Engine
