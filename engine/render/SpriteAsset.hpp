#pragma once
// Sprites as content assets: {"sprite": "name"} loads content/sprites/name.svg (or .png, with its
// optional sidecar name.svg.json), once per name through the asset database's cache.
#include <memory>
#include <string>

#include "engine/content/AssetDatabase.hpp"
#include "engine/content/FieldType.hpp"
#include "engine/render/backend/Sprite.hpp"

namespace Engine {

template <>
struct AssetTraits<Sprite> {
  static constexpr const char* kKey = "sprite";
  static constexpr const char* kFolder = "sprites";
  /// The cached sprite `name` (may contain '/'); nullptr with `*error` naming the sprite or file.
  static std::shared_ptr<Sprite> Load(AssetDatabase& db, const std::string& name, std::string* error);
  /// The name the sprite was loaded under (its file stem for sprites made elsewhere).
  static std::string NameOf(const Sprite& sprite);
};

}  // namespace Engine
