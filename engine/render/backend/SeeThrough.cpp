/*
 * Scans a surface's alpha once and records where it is less than opaque, as a coarse grid of cells
 * and one tight bounding box. Each later uses the box to narrow the search and the grid to skip
 * opaque cells.
 */
#include "engine/render/backend/SeeThrough.hpp"

#include <algorithm>

namespace Engine {

SeeThrough SeeThrough::Of(SDL_Surface* surface) {
  SeeThrough s;
  const SDL_PixelFormat& f = *surface->format;
  if (f.Amask == 0 || surface->w <= 0 || surface->h <= 0) return s;
  // Rounded up so a partial last cell counts: 20 pixels need 3 columns.
  s.columns_ = (surface->w + kCell - 1) / kCell;
  const int rows = (surface->h + kCell - 1) / kCell;
  if (f.BytesPerPixel != 4 || SDL_MUSTLOCK(surface)) {
    s.bounds_ = {0, 0, surface->w, surface->h};
    s.cells_.assign(static_cast<size_t>(s.columns_) * rows, 1);
    return s;
  }
  s.cells_.assign(static_cast<size_t>(s.columns_) * rows, 0);
  int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
  for (int y = 0; y < surface->h; ++y) {
    const auto* row =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < surface->w; ++x) {
      // Partial alpha counts as see-through too.
      if ((row[x] & f.Amask) == f.Amask) continue;
      s.cells_[static_cast<size_t>(y / kCell) * s.columns_ + x / kCell] = 1;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  }
  // x1 is still -1 if every pixel was opaque; the empty bounds then make none() true.
  if (x1 >= 0) s.bounds_ = {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  return s;
}

}  // namespace Engine
