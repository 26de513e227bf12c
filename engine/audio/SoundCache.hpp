#pragma once
// Synthesised sound kept on disk between runs, so a start does not pay for the synthesiser: one
// file per recipe in a folder of the data folder (a FileCache), named by a hash of the resolved
// recipe and the synthesiser build. What reads back wrong, or at another length, is made again.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/audio/Synth.hpp"
#include "engine/platform/FileCache.hpp"

namespace Engine {

class SoundCache {
 public:
  static constexpr size_t kMaxFiles = 64;
  static constexpr std::uint64_t kMaxBytes = 64u << 20;

  explicit SoundCache(std::filesystem::path folder);

  /// Every field of the recipe, the output format and the synthesiser build.
  static std::uint64_t KeyOf(const SoundRecipe& recipe);
  /// Frames Synth::Render makes for `recipe`.
  static size_t FramesOf(const SoundRecipe& recipe);

  const std::filesystem::path& folder() const { return files_.folder(); }
  std::filesystem::path FileFor(std::uint64_t key) const;
  bool Has(std::uint64_t key) const;
  /// The samples stored for `key`, if a whole, matching file of exactly `frames` frames is there.
  std::optional<std::vector<int16_t>> Read(std::uint64_t key, size_t frames) const;
  /// Stores `samples` for `key`; false (nothing changed) when the folder cannot be written.
  bool Write(std::uint64_t key, const std::vector<int16_t>& samples) const;

 private:
  FileCache files_;
};

}  // namespace Engine
