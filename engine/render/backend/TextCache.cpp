/*
 * Turns styled text into white textures and keeps them under a byte budget. Get looks a key up in
 * `entries_`; on a miss Render lays the text out, composes its lines on one surface and uploads
 * it. `order_` lists the same keys from newest to oldest use, and each entry holds its place in
 * that list, so the two must change together, along with `bytes_`. A flag shared with the textures
 * tells them whether the renderer still exists. Callers pass a real `error` string, since failures
 * are written through it.
 */
#include "engine/render/backend/TextCache.hpp"

#include <SDL_ttf.h>

#include <cstdio>
#include <cstring>

#include "engine/render/backend/TextLayout.hpp"

namespace Engine {
namespace {

std::string KeyOf(std::string_view text, const TextStyle& style) {
  std::string key(text);
  char params[32];
  std::uint32_t spacingBits;
  // The float's raw bits go into the key, so spacings that would print alike when rounded still
  // get separate entries.
  std::memcpy(&spacingBits, &style.lineSpacing, sizeof spacingBits);
  std::snprintf(params, sizeof params, "|%d|%d|%d|%d|%08x", static_cast<int>(style.face), style.sizePx,
                style.wrapWidth, static_cast<int>(style.align), spacingBits);
  // The text comes first and may contain '|': the fixed-length tail keeps keys unambiguous.
  return key + '\0' + params;
}

int LineX(const TextBlock& block, const TextLine& line, TextAlign align) {
  // In a block 300 wide, a line of 100 starts at 100 when centred and at 200 when right-aligned.
  if (align == TextAlign::Center) return (block.width - line.width) / 2;
  if (align == TextAlign::Right) return block.width - line.width;
  return 0;
}

// Each line is rendered on its own and copied (not blended) into place.
bool ComposeLines(TTF_Font* font, const TextBlock& block, TextAlign align, SDL_Surface* target,
                  std::string* error) {
  for (size_t i = 0; i < block.lines.size(); ++i) {
    const TextLine& line = block.lines[i];
    // A blank line needs no pixels but still takes up a row, because y comes from the line's
    // index.
    if (line.text.empty()) continue;
    SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, line.text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!rendered) {
      *error = std::string("cannot render text: ") + TTF_GetError();
      return false;
    }
    // SDL blends surfaces that have alpha by default; with that off, colour and alpha arrive
    // unchanged.
    SDL_SetSurfaceBlendMode(rendered, SDL_BLENDMODE_NONE);
    SDL_Rect at{LineX(block, line, align), static_cast<int>(i) * block.lineStep, rendered->w, rendered->h};
    SDL_BlitSurface(rendered, nullptr, target, &at);
    SDL_FreeSurface(rendered);
  }
  return true;
}

}  // namespace

TextTexture::TextTexture(SDL_Texture* texture, int width, int height, std::shared_ptr<bool> rendererAlive)
    : texture_(texture), width_(width), height_(height), rendererAlive_(std::move(rendererAlive)) {}

TextTexture::~TextTexture() {
  // Once the renderer is gone it has already freed the texture, and destroying it again would
  // touch freed memory.
  if (texture_ && *rendererAlive_) SDL_DestroyTexture(texture_);
}

TextCache::TextCache(SDL_Renderer* renderer, FontLibrary& fonts, size_t budgetBytes)
    : renderer_(renderer), fonts_(fonts), budget_(budgetBytes) {}

TextCache::~TextCache() {
  // Runs while the flag is still true, so textures held only by the cache are destroyed here. The
  // renderer must therefore outlive the cache.
  Clear();
  *rendererAlive_ = false;
}

// Textures that callers still hold stay alive through their shared pointers; they are just no
// longer found or counted.
void TextCache::Clear() {
  entries_.clear();
  order_.clear();
  bytes_ = 0;
}

Vector2 TextCache::Measure(std::string_view text, const TextStyle& style, std::string* error) {
  TTF_Font* font = fonts_.Get(style.face, style.sizePx, error);
  if (!font) return {};
  // The same layout call as in Render, which keeps the measured size equal to the texture's.
  TextBlock block = LayoutText(font, text, style.wrapWidth, style.lineSpacing);
  return {static_cast<float>(block.width), static_cast<float>(block.height)};
}

std::shared_ptr<const TextTexture> TextCache::Get(std::string_view text, const TextStyle& style,
                                                  std::string* error) {
  std::string key = KeyOf(text, style);
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    // splice moves the node to the front without copying the key, and the iterator stored in the
    // entry stays valid.
    order_.splice(order_.begin(), order_, it->second.order);
    return it->second.texture;
  }
  std::shared_ptr<const TextTexture> made = Render(text, style, error);
  // Failures are not cached, so the next request tries again.
  if (!made) return nullptr;
  // The key must be in the list before the entry is made, as the entry stores its iterator.
  order_.push_front(key);
  const size_t bytes = static_cast<size_t>(made->width()) * made->height() * 4;
  entries_[key] = Entry{made, bytes, order_.begin()};
  bytes_ += bytes;
  EvictToBudget(key);
  return made;
}

std::shared_ptr<const TextTexture> TextCache::Render(std::string_view text, const TextStyle& style,
                                                     std::string* error) {
  TTF_Font* font = fonts_.Get(style.face, style.sizePx, error);
  if (!font) return nullptr;
  ++rasterisations_;
  TextBlock block = LayoutText(font, text, style.wrapWidth, style.lineSpacing);
  // Empty text is a success with a null SDL texture, unlike the nullptr returned for an error. It
  // is cached at a cost of 0 bytes.
  if (block.width <= 0 || block.height <= 0)
    return std::make_shared<TextTexture>(nullptr, 0, 0, rendererAlive_);

  SDL_Surface* surface =
      SDL_CreateRGBSurfaceWithFormat(0, block.width, block.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    *error = std::string("cannot make a text surface: ") + SDL_GetError();
    return nullptr;
  }
  // Transparent white, not transparent black, so that filtering at glyph edges doesn't mix in a
  // dark fringe.
  SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 255, 255, 255, 0));
  SDL_Texture* texture = nullptr;
  if (ComposeLines(font, block, style.align, surface, error)) {
    texture = SDL_CreateTextureFromSurface(renderer_, surface);
    if (!texture) *error = std::string("cannot make a text texture: ") + SDL_GetError();
  }
  // Freed on success too, since the texture has its own copy of the pixels.
  SDL_FreeSurface(surface);
  if (!texture) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  return std::make_shared<TextTexture>(texture, block.width, block.height, rendererAlive_);
}

void TextCache::EvictToBudget(const std::string& keep) {
  // Drops the oldest entries first. The new key is at the front, so it reaches the back only when
  // it is alone: with a budget of 100 bytes, a new text of 150 pushes out the others and stays.
  while (bytes_ > budget_ && !order_.empty() && order_.back() != keep) {
    auto it = entries_.find(order_.back());
    bytes_ -= it->second.bytes;
    entries_.erase(it);
    order_.pop_back();
  }
}

}  // namespace Engine
