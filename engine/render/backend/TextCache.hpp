#pragma once
// Rasterised text, white on transparent so that any colour can tint it without re-rendering.
#include <SDL.h>

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Math.hpp"
#include "engine/render/backend/Font.hpp"

namespace Engine {

enum class TextAlign { Left, Center, Right };

struct TextStyle {
  FontFace face = FontFace::Regular;
  /// Em size in pixels.
  int sizePx = 32;
  /// Lines wrap at spaces to fit this many pixels; 0 wraps only at '\n'.
  int wrapWidth = 0;
  /// Alignment of each line within the text's width (the wrap width when wrapping).
  TextAlign align = TextAlign::Left;
  /// Multiplies the font's own distance between lines.
  float lineSpacing = 1.0f;
  bool operator==(const TextStyle&) const = default;
};

/// A text's pixels. The size is the whole block: the wrap width (or widest line) by the lines'
/// height. Empty text has size 0 and draws nothing. Stays valid while its Graphics lives; after
/// that it is empty.
class TextTexture {
 public:
  TextTexture(SDL_Texture* texture, int width, int height, std::shared_ptr<bool> rendererAlive);
  ~TextTexture();
  TextTexture(const TextTexture&) = delete;
  TextTexture& operator=(const TextTexture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  Vector2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  /// nullptr for empty text or once the renderer is gone.
  SDL_Texture* sdlTexture() const { return *rendererAlive_ ? texture_ : nullptr; }

 private:
  SDL_Texture* texture_;
  int width_;
  int height_;
  std::shared_ptr<bool> rendererAlive_;
};

class TextCache {
 public:
  static constexpr size_t kDefaultBudget = 32u << 20;

  TextCache(SDL_Renderer* renderer, FontLibrary& fonts, size_t budgetBytes = kDefaultBudget);
  /// Textures still held elsewhere become empty: SDL frees them with the renderer.
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  /// The texture for `text` (UTF-8) in `style`, made on first request and kept (least recently
  /// used first out) until the cache's byte budget needs the room. nullptr with `*error` when the
  /// font is missing or SDL_ttf fails.
  std::shared_ptr<const TextTexture> Get(std::string_view text, const TextStyle& style, std::string* error);
  /// The size Get would give, without rasterising. {0, 0} with `*error` on failure.
  Vector2 Measure(std::string_view text, const TextStyle& style, std::string* error);

  void Clear();
  int count() const { return static_cast<int>(entries_.size()); }
  std::uint64_t rasterisations() const { return rasterisations_; }

 private:
  struct Entry {
    std::shared_ptr<const TextTexture> texture;
    size_t bytes;
    std::list<std::string>::iterator order;
  };

  std::shared_ptr<const TextTexture> Render(std::string_view text, const TextStyle& style,
                                            std::string* error);
  void EvictToBudget(const std::string& keep);

  SDL_Renderer* renderer_;
  FontLibrary& fonts_;
  size_t budget_;
  size_t bytes_ = 0;
  std::uint64_t rasterisations_ = 0;
  std::shared_ptr<bool> rendererAlive_ = std::make_shared<bool>(true);
  std::list<std::string> order_;  // most recently used first
  std::unordered_map<std::string, Entry> entries_;
};

}  // namespace Engine
