#pragma once
// Conversions between the engine's float colours and rects and SDL's byte and int ones.
#include <SDL.h>

#include <cmath>

#include "engine/core/Math.hpp"

namespace Engine {

inline Uint8 ToByte(float v) { return static_cast<Uint8>(std::lround(Mathf::Clamp01(v) * 255.0f)); }

inline SDL_Color ToSdlColor(Color c) { return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}; }

/// Sets the texture's colour and alpha modulation to `c`.
inline void Tint(SDL_Texture* texture, Color c) {
  SDL_SetTextureColorMod(texture, ToByte(c.r), ToByte(c.g), ToByte(c.b));
  SDL_SetTextureAlphaMod(texture, ToByte(c.a));
}

/// Untinted and blended, for triangles whose vertex colours may carry alpha.
inline void PlainBlend(SDL_Texture* texture) {
  SDL_SetTextureColorMod(texture, 255, 255, 255);
  SDL_SetTextureAlphaMod(texture, 255);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
}

inline SDL_Rect ToSdlRect(Rect r) {
  return {static_cast<int>(std::lround(r.x)), static_cast<int>(std::lround(r.y)),
          static_cast<int>(std::lround(r.width)), static_cast<int>(std::lround(r.height))};
}

/// The screen point (y down) of a pivot (y up) of a rect.
inline Vector2 PivotPoint(Rect r, Vector2 pivot) {
  return {r.x + pivot.x * r.width, r.y + (1.0f - pivot.y) * r.height};
}

}  // namespace Engine
