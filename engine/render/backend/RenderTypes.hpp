#pragma once
// Plain value types taken and returned by Graphics.
#include <cstdint>
#include <vector>

#include "engine/core/Math.hpp"

namespace Engine {

/// One corner of a triangle for DrawGeometry. Position in viewport pixels (y down); uv 0..1 with
/// (0,0) the image's top-left; the colour multiplies the texture (or is the colour, untextured).
struct Vertex {
  Vector2 position;
  Color color;
  Vector2 uv;
};

/// How DrawSpriteFilled reveals a sprite, as in common 2D engines' filled images.
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

/// Fill settings. `origin` by method:
///   Horizontal: 0 left, 1 right.            Vertical: 0 bottom, 1 top.
///   Radial90: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right (the fan's corner).
///   Radial180: 0 bottom, 1 left, 2 top, 3 right (the edge whose midpoint is the fan's centre).
///   Radial360: 0 bottom, 1 right, 2 top, 3 left (where the sweep starts).
/// `clockwise` is the sweep direction as seen on screen (radial methods only); `amount` is
/// clamped to 0..1.
struct SpriteFill {
  FillMethod method = FillMethod::Horizontal;
  int origin = 0;
  bool clockwise = true;
  float amount = 1.0f;
};

/// A read-back frame: rows top to bottom, 4 bytes a pixel in the order R, G, B, A.
struct PixelImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  struct Rgba {
    std::uint8_t r, g, b, a;
    constexpr bool operator==(const Rgba&) const = default;
  };
  /// x, y must be inside the image.
  Rgba At(int x, int y) const {
    const std::uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
  }
};

/// What the sprite texture cache holds.
struct TextureCacheStats {
  int textures = 0;
  size_t bytes = 0;
  /// Rasterisations and decodes since the Graphics was made (a miss each).
  std::uint64_t rasterisations = 0;
  /// Of those, rasters read back from the data folder instead of made.
  std::uint64_t rastersRead = 0;
};

}  // namespace Engine
