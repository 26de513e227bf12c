#include "engine/render/backend/TextureCache.hpp"

#include <SDL_image.h>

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
const SpriteTexture* Usable(const SpriteTexture* t) { return t->texture ? t : nullptr; }

int ClampEdge(float pixels) { return std::clamp(static_cast<int>(pixels), 1, TextureCache::kMaxRasterEdge); }

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, size_t budgetBytes)
    : renderer_(renderer), budget_(budgetBytes) {}

TextureCache::~TextureCache() { Clear(); }

int TextureCache::SizeBucket(float pixels) {
  if (!(pixels > 1.0f)) return 1;
  auto edge = [](float step) { return std::ceil(std::exp2(step / 8.0f) - 1e-3f); };
  float step = std::ceil(8.0f * std::log2(pixels) - 1e-4f);
  // Small steps round up to the same whole pixel; taking the first keeps a bucket's own size in it.
  while (step > 0.0f && edge(step - 1.0f) >= pixels) step -= 1.0f;
  return static_cast<int>(edge(step));
}

const SpriteTexture* TextureCache::ForDrawnSize(const Sprite& sprite, Vector2 drawnPx) {
  if (sprite.format() == SpriteFormat::Png) return ForBox(sprite, 0, 0);
  const float w = std::fabs(drawnPx.x), h = std::fabs(drawnPx.y);
  const Key exact{sprite.id(), ClampEdge(w), ClampEdge(h)};
  if (const SpriteTexture* hit = Find(exact)) return Usable(hit);
  if (CountStableFrame(exact)) return Usable(Make(sprite, exact));

  // Cover the larger of the two scales, bucketed along the natural major axis.
  const Vector2 natural = sprite.naturalSize();
  const float scale = std::max(w / natural.x, h / natural.y);
  const bool wide = natural.x >= natural.y;
  const int major = std::min(SizeBucket((wide ? natural.x : natural.y) * scale), kMaxRasterEdge);
  const float minor = std::ceil(major * (wide ? natural.y / natural.x : natural.x / natural.y) - 1e-3f);
  return wide ? ForBox(sprite, major, ClampEdge(minor)) : ForBox(sprite, ClampEdge(minor), major);
}

const SpriteTexture* TextureCache::ForBox(const Sprite& sprite, int width, int height) {
  const Key key =
      sprite.format() == SpriteFormat::Png
          ? Key{sprite.id(), 0, 0}
          : Key{sprite.id(), std::clamp(width, 1, kMaxRasterEdge), std::clamp(height, 1, kMaxRasterEdge)};
  const SpriteTexture* found = Find(key);
  return Usable(found ? found : Make(sprite, key));
}

bool TextureCache::CountStableFrame(const Key& exact) {
  Streak& streak = streaks_.try_emplace(exact, Streak{frame_ - 2, 0}).first->second;
  if (streak.lastFrame == frame_) return false;
  streak.frames = streak.lastFrame == frame_ - 1 ? streak.frames + 1 : 1;
  streak.lastFrame = frame_;
  if (streak.frames < kStableFrames) return false;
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
  return &it->second.texture;
}

const SpriteTexture* TextureCache::Make(const Sprite& sprite, const Key& key) {
  ++rasterisations_;
  std::string error;
  SpriteTexture made;
  const bool svg = sprite.format() == SpriteFormat::Svg;
  SDL_Surface* surface = svg ? rasters_.Load(sprite, key.width, key.height) : nullptr;
  if (surface) {
    ++rastersRead_;
  } else {
    surface = Rasterise(sprite, key.width, key.height, &error);
    if (svg) rasters_.Store(sprite, key.width, key.height, surface);
  }
  if (surface) {
    made.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    made.width = surface->w;
    made.height = surface->h;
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
  Entry& entry = entries_[key] = Entry{made, bytes, order_.begin()};
  bytes_ += bytes;
  EvictToBudget(key);
  return &entry.texture;
}

void TextureCache::EvictToBudget(const Key& keep) {
  while (bytes_ > budget_ && !order_.empty() && !(order_.back() == keep)) Erase(entries_.find(order_.back()));
}

void TextureCache::Erase(std::unordered_map<Key, Entry, KeyHash>::iterator it) {
  if (it->second.texture.texture) SDL_DestroyTexture(it->second.texture.texture);
  bytes_ -= it->second.bytes;
  order_.erase(it->second.order);
  entries_.erase(it);
}

void TextureCache::Clear() {
  while (!entries_.empty()) Erase(entries_.begin());
  streaks_.clear();
}

void TextureCache::SetBudget(size_t bytes) {
  budget_ = bytes;
  while (bytes_ > budget_ && !order_.empty()) Erase(entries_.find(order_.back()));
}

}  // namespace Engine
