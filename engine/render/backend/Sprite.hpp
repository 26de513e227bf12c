#pragma once
// An image asset: the file's bytes plus how the image is placed (pivot, pixels per unit, nine-slice
// border). Pixels are made on demand by Graphics, at the size a sprite is drawn.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.hpp"

namespace Engine {

enum class SpriteFormat { Svg, Png };

/// Nine-slice border in natural pixels, measured inwards from each edge. All zero means none.
struct SpriteBorder {
  float left = 0.0f;
  float bottom = 0.0f;
  float right = 0.0f;
  float top = 0.0f;

  constexpr bool IsZero() const { return left == 0.0f && bottom == 0.0f && right == 0.0f && top == 0.0f; }
  constexpr bool operator==(const SpriteBorder&) const = default;
};

class Sprite : public std::enable_shared_from_this<Sprite> {
 public:
  /// Loads a `.svg` or `.png` file, then its optional sidecar `<file>.json` (for example
  /// `button.svg.json`) holding any of {"pivot": [x, y], "border": [l, b, r, t], "pixelsPerUnit": n}.
  /// Returns nullptr with `*error` (if given) naming the file at fault.
  static std::shared_ptr<Sprite> Load(const std::filesystem::path& file, std::string* error);
  /// The same from bytes already in memory; `name` is used in messages and no sidecar is read.
  static std::shared_ptr<Sprite> FromBytes(std::vector<std::uint8_t> bytes, SpriteFormat format,
                                           std::string name, std::string* error);

  /// Decodes the image once to see that it can be drawn (Load checks only an SVG's header);
  /// false with `*error` naming the file.
  bool Decodes(std::string* error) const;

  /// Construction goes through Load and FromBytes, which check the bytes first.
  struct Checked {
    explicit Checked() = default;
  };
  Sprite(Checked, std::vector<std::uint8_t> bytes, SpriteFormat format, std::string name,
         Vector2 naturalSize);
  Sprite(const Sprite&) = delete;
  Sprite& operator=(const Sprite&) = delete;

  /// Unique for the life of the process, so caches never confuse a freed sprite with a new one.
  std::uint64_t id() const { return id_; }
  const std::string& name() const { return name_; }
  SpriteFormat format() const { return format_; }
  const std::vector<std::uint8_t>& bytes() const { return bytes_; }
  /// Size in pixels at scale 1: the SVG's width and height (or its viewBox), or the PNG's size.
  Vector2 naturalSize() const { return naturalSize_; }
  /// naturalSize / pixelsPerUnit: the size in world units when drawn at scale 1.
  Vector2 worldSize() const { return naturalSize_ / pixelsPerUnit; }
  bool hasBorder() const { return !border.IsZero(); }

  /// Normalised placement point: (0,0) bottom-left of the image, (1,1) top-right.
  Vector2 pivot{0.5f, 0.5f};
  /// Natural pixels per world unit; always above 0.
  float pixelsPerUnit = 100.0f;
  SpriteBorder border;

 private:
  std::uint64_t id_;
  std::vector<std::uint8_t> bytes_;
  SpriteFormat format_;
  std::string name_;
  Vector2 naturalSize_;
};

}  // namespace Engine
