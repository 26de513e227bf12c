/*
 * Turns image files or in-memory bytes into Sprite objects, keeping the encoded bytes rather than
 * pixels. Load picks the format from the extension, reads the file, hands the bytes to FromBytes
 * for checking, and then applies the optional JSON sidecar to the new sprite. A PNG is fully
 * decoded at this point, while an SVG has just its header read until Decodes or a first drawing
 * parses it. Failures travel back as a false or null result with a message that names the file.
 */
#include "engine/render/backend/Sprite.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/content/Codec.hpp"
#include "engine/content/JsonText.hpp"
#include "engine/render/backend/SvgHeader.hpp"

namespace Engine {
namespace {

// Returns false so a caller can report and leave in one statement; a null `error` drops the
// message.
bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

bool ReadFile(const std::filesystem::path& file, std::vector<std::uint8_t>* bytes, std::string* error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return Fail(error, file.string() + ": no such image file");
  std::ifstream in(file, std::ios::binary);
  if (!in) return Fail(error, file.string() + ": cannot open for reading");
  // In one read of the size the file has: a character at a time costs more than the parse.
  bytes->clear();
  // If the size is unknown or 0, this block is skipped and the iterator read below takes the whole
  // file.
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (!ec && size > 0) {
    bytes->resize(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(bytes->data()), static_cast<std::streamsize>(size));
    // Trims to what really arrived. If a file of 1000 bytes shrank to 600, 600 are kept, and the
    // short read has set the stream's end flag, so the follow-up read is skipped.
    bytes->resize(static_cast<size_t>(in.gcount()));
  }
  // Whatever the size did not cover (a file that grew meanwhile) follows.
  if (in.good())
    bytes->insert(bytes->end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Reaching the end sets other flags, so just a real I/O fault counts here.
  if (in.bad()) return Fail(error, file.string() + ": read error");
  return true;
}

// Decodes once so that a broken file is reported at load time, not when first drawn.
bool CheckDecodes(const std::vector<std::uint8_t>& bytes, SpriteFormat format, Vector2* pngSize,
                  std::string* reason) {
  // The stream reads `bytes` in place without copying, so the vector must stay alive and unchanged
  // until the close below.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return Fail(reason, std::string("cannot read the bytes: ") + SDL_GetError());
  // An SVG is parsed in full but drawn into a tiny 4 x 4 box, which keeps the check cheap; a PNG
  // decodes at its own size, which is what `pngSize` reports.
  SDL_Surface* surface = format == SpriteFormat::Svg ? IMG_LoadSizedSVG_RW(rw, 4, 4) : IMG_LoadPNG_RW(rw);
  SDL_RWclose(rw);
  if (!surface) {
    return Fail(reason, std::string(format == SpriteFormat::Svg ? "malformed SVG: " : "malformed PNG: ") +
                            IMG_GetError());
  }
  if (pngSize) *pngSize = {static_cast<float>(surface->w), static_cast<float>(surface->h)};
  SDL_FreeSurface(surface);
  return true;
}

// On false, `out` may be partly written or untouched, so callers must not use it.
bool ReadFloats(const nlohmann::json& value, size_t count, float* out) {
  if (!value.is_array() || value.size() != count) return false;
  for (size_t i = 0; i < count; ++i) {
    if (!value[i].is_number()) return false;
    out[i] = value[i].get<float>();
    // Written as a negated <= so that NaN, which fails every comparison, is rejected along with
    // infinities and oversized values.
    if (!(std::fabs(out[i]) <= kMaxAuthoredMagnitude)) return false;
  }
  return true;
}

// Settings are written to the sprite key by key, so a later bad key leaves earlier ones applied;
// Load then drops the whole sprite.
bool ApplySidecar(Sprite& sprite, const std::filesystem::path& file, std::string* error) {
  nlohmann::json doc;
  std::string why;
  if (!ReadJsonFile(file, doc, &why)) return Fail(error, file.string() + ": " + why);
  if (!doc.is_object()) return Fail(error, file.string() + ": /: expected a JSON object");
  for (const auto& [key, value] : doc.items()) {
    const std::string at = file.string() + ": " + PointerChild("", key) + ": ";
    if (key == "pivot") {
      float p[2];
      if (!ReadFloats(value, 2, p))
        return Fail(error, at + "\"pivot\" must be [x, y], each within -1e6 to 1e6");
      sprite.pivot = {p[0], p[1]};
    } else if (key == "border") {
      float b[4];
      // ReadFloats has to come first: the minimum is taken only once all four values are filled
      // in. [12, 8, 12, 8] passes, [12, -1, 12, 8] does not.
      if (!ReadFloats(value, 4, b) || *std::min_element(b, b + 4) < 0.0f) {
        return Fail(error, at + "\"border\" must be [left, bottom, right, top], each 0 to 1e6");
      }
      sprite.border = {b[0], b[1], b[2], b[3]};
    } else if (key == "pixelsPerUnit") {
      // The type test guards get<float>, which throws on a value such as a string. Zero is refused
      // because worldSize divides by this number.
      if (!value.is_number() || !(value.get<float>() > 0.0f) ||
          !(value.get<float>() <= kMaxAuthoredMagnitude)) {
        return Fail(error, at + "\"pixelsPerUnit\" must be a number above 0, at most 1e6");
      }
      sprite.pixelsPerUnit = value.get<float>();
    } else {
      // A misspelt key fails the load instead of being silently ignored.
      return Fail(error, at + "unknown key \"" + key + "\" (expected pivot, border, pixelsPerUnit)");
    }
  }
  return true;
}

bool FormatOf(const std::filesystem::path& file, SpriteFormat* format) {
  std::string ext = file.extension().string();
  // Lower-cased so that `.SVG` and `.Png` match; the unsigned char parameter matters because
  // tolower is undefined for negative values.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext == ".svg")
    *format = SpriteFormat::Svg;
  else if (ext == ".png")
    *format = SpriteFormat::Png;
  else
    return false;
  return true;
}

}  // namespace

Sprite::Sprite(Checked, std::vector<std::uint8_t> bytes, SpriteFormat format, std::string name,
               Vector2 naturalSize)
    : bytes_(std::move(bytes)), format_(format), name_(std::move(name)), naturalSize_(naturalSize) {
  // Atomic, so sprites built on different threads still get different ids; TextureCache uses the
  // id in its keys.
  static std::atomic<std::uint64_t> nextId{1};
  id_ = nextId++;
}

std::shared_ptr<Sprite> Sprite::FromBytes(std::vector<std::uint8_t> bytes, SpriteFormat format,
                                          std::string name, std::string* error) {
  if (bytes.empty()) {
    Fail(error, name + ": empty file");
    return nullptr;
  }
  Vector2 size;
  std::string reason;
  if (format == SpriteFormat::Svg) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Our own header check only: the SVG parser accepts almost anything, and parsing every file
    // at load just to see it decode cost a fifth of the start. Its first rasterisation is its
    // only parse; --check-content decodes each one (Sprite::Decodes).
    if (!ReadSvgSize(text, &size, &reason)) {
      Fail(error, name + ": " + reason);
      return nullptr;
    }
  } else if (!CheckDecodes(bytes, format, &size, &reason)) {
    Fail(error, name + ": " + reason);
    return nullptr;
  }
  // `bytes` and `name` are moved only here, after the checks and messages that use them. Shared
  // ownership is also what lets TextureCache queue a sprite through weak_from_this.
  return std::make_shared<Sprite>(Checked{}, std::move(bytes), format, std::move(name), size);
}

bool Sprite::Decodes(std::string* error) const {
  std::string reason;
  // No size is asked for, as naturalSize_ was settled at construction.
  if (CheckDecodes(bytes_, format_, nullptr, &reason)) return true;
  return Fail(error, name_ + ": " + reason);
}

std::shared_ptr<Sprite> Sprite::Load(const std::filesystem::path& file, std::string* error) {
  SpriteFormat format;
  if (!FormatOf(file, &format)) {
    Fail(error, file.string() + ": unsupported image type (expected .svg or .png)");
    return nullptr;
  }
  std::vector<std::uint8_t> bytes;
  if (!ReadFile(file, &bytes, error)) return nullptr;
  std::shared_ptr<Sprite> sprite = FromBytes(std::move(bytes), format, file.string(), error);
  if (!sprite) return nullptr;
  std::filesystem::path sidecar = file;
  // Appends rather than replaces the extension, so `a.svg` and `a.png` have separate sidecars.
  sidecar += ".json";
  std::error_code ec;
  // A missing sidecar, or one whose existence cannot be determined, leaves the defaults; one that
  // exists but is invalid fails the load.
  if (std::filesystem::exists(sidecar, ec) && !ApplySidecar(*sprite, sidecar, error)) return nullptr;
  return sprite;
}

}  // namespace Engine
