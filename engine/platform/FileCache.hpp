#pragma once
// Work kept on disk between runs so a start does not pay for it again (rasterised pictures): one
// file per key in a folder of the data folder. Everything read back is checked (kind, key, size,
// checksum); anything that does not match is treated as missing and made again. Files are 0600
// in a 0700 folder, written to a unique temporary name and renamed into place, so a reader never
// sees half a file. Safe to use from several threads and processes at once. The folder keeps the
// most recent files within the limits it is given.
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>

namespace Engine {

class FileCache {
 public:
  struct Limits {
    size_t maxFiles = 64;
    std::uint64_t maxBytes = 64u << 20;
  };
  /// `kind` is an eight-character tag that tells the caches of one folder apart.
  FileCache(std::filesystem::path folder, std::array<char, 8> kind, Limits limits);

  /// 64-bit FNV-1a over bytes: stable across builds and platforms, for making keys.
  static std::uint64_t Hash(const void* data, size_t size, std::uint64_t seed = 0xCBF29CE484222325ull);

  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path FileFor(std::uint64_t key) const;

  /// What the caller is given to read into: the `meta` word and payload size stored with the
  /// entry. Returns where `size` bytes go, or null to refuse the entry (a size it cannot be).
  using Storage = std::function<void*(std::uint64_t meta, std::uint64_t size)>;
  /// Reads the entry for `key` straight into the caller's storage; false when there is none, it
  /// does not check out, or the storage refused it (the storage's bytes are then unspecified).
  bool Read(std::uint64_t key, const Storage& storage) const;
  /// Stores `size` bytes and a `meta` word under `key`; false (nothing changed) when the folder
  /// cannot be written.
  bool Write(std::uint64_t key, std::uint64_t meta, const void* data, size_t size) const;

 private:
  void Prune(const std::filesystem::path& keep) const;

  std::filesystem::path folder_;
  std::array<char, 8> kind_;
  Limits limits_;
};

}  // namespace Engine
