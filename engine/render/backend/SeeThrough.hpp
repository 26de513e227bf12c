#pragma once
// Where a raster is not fully opaque: the bounding box of those pixels and which cells of
// kCell x kCell pixels hold any. A copy of part of the raster (a nine-slice patch, a floor whose
// last column lies off screen) can then tell whether it shows any of them, and if not, copy
// without blending.
#include <SDL.h>

#include <cstdint>
#include <vector>

namespace Engine {

class SeeThrough {
 public:
  static constexpr int kCell = 8;

  /// Reads the surface's alpha (a surface with no alpha is opaque all over; one whose pixels
  /// cannot be read counts as see-through all over).
  static SeeThrough Of(SDL_Surface* surface);

  bool none() const { return bounds_.w <= 0; }
  const SDL_Rect& bounds() const { return bounds_; }

  /// Calls `each(rect)` for every cell that holds see-through pixels and meets `area`, the cell
  /// cut to the bounds; stops and returns false as soon as `each` returns false.
  template <typename F>
  bool Each(const SDL_Rect& area, F each) const {
    SDL_Rect part;
    if (none() || !SDL_IntersectRect(&area, &bounds_, &part)) return true;
    for (int cy = part.y / kCell; cy <= (part.y + part.h - 1) / kCell; ++cy) {
      for (int cx = part.x / kCell; cx <= (part.x + part.w - 1) / kCell; ++cx) {
        if (!cells_[static_cast<size_t>(cy) * columns_ + cx]) continue;
        const SDL_Rect cell{cx * kCell, cy * kCell, kCell, kCell};
        SDL_Rect clear;
        if (SDL_IntersectRect(&cell, &bounds_, &clear) && !each(clear)) return false;
      }
    }
    return true;
  }

 private:
  SDL_Rect bounds_{0, 0, 0, 0};
  int columns_ = 0;
  std::vector<std::uint8_t> cells_;  // 1 where a cell holds a see-through pixel, row by row
};

}  // namespace Engine
