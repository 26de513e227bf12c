#pragma once
// Synthesised sound kept on disk between runs, so a start does not pay for the synthesiser: one
// file per recipe in a folder of the data folder, named by a hash of the resolved recipe and the
// synthesiser build. Everything read back is checked (header, key, length, checksum); anything
// that does not match is ignored and made again. Files are 0600 in a 0700 folder, written to a
// unique temporary name and renamed into place, so a reader never sees half a file. Safe to use
// from several threads and processes at once. The folder keeps the most recent kMaxFiles files.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/audio/Synth.hpp"

namespace Engine {

class SoundCache {
 public:
  static constexpr size_t kMaxFiles = 64;

  explicit SoundCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

  /// Every field of the recipe, the output format and the synthesiser build.
  static std::uint64_t KeyOf(const SoundRecipe& recipe);
  /// Frames Synth::Render makes for `recipe`.
  static size_t FramesOf(const SoundRecipe& recipe);

  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path FileFor(std::uint64_t key) const;
  bool Has(std::uint64_t key) const;
  /// The samples stored for `key`, if a whole, matching file of exactly `frames` frames is there.
  std::optional<std::vector<int16_t>> Read(std::uint64_t key, size_t frames) const;
  /// Stores `samples` for `key`; false (nothing changed) when the folder cannot be written.
  bool Write(std::uint64_t key, const std::vector<int16_t>& samples) const;

 private:
  void Prune(const std::filesystem::path& keep) const;
  std::filesystem::path folder_;
};

}  // namespace Engine
