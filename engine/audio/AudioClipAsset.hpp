#pragma once
// Clips as content assets: {"clip": "name"} loads content/audio/name.json (a recipe), .wav or
// .ogg, once per name through the asset database's cache.
#include <memory>
#include <string>

#include "engine/audio/AudioClip.hpp"
#include "engine/content/AssetDatabase.hpp"
#include "engine/content/FieldType.hpp"

namespace Engine {

template <>
struct AssetTraits<AudioClip> {
  static constexpr const char* kKey = "clip";
  static constexpr const char* kFolder = "audio";
  /// The cached clip `name` (may contain '/'); nullptr with `*error` naming the clip or file.
  static std::shared_ptr<AudioClip> Load(AssetDatabase& db, const std::string& name, std::string* error);
  /// The name the clip was loaded under (its file stem for clips made elsewhere).
  static std::string NameOf(const AudioClip& clip);
};

}  // namespace Engine
