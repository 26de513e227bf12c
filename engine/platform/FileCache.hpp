#pragma once
// Work kept on disk between runs so a start does not pay for it again (rasterised pictures): one
// file per key in a folder of the data folder. Everything read back is checked (kind, key, size,
// checksum); anything that does not match is treated as missing and made again. Files are 0600
// in a 0700 folder, written to a unique temporary name and renamed into place, so a reader never
// sees half a file. Safe to use from several threads and processes at once. The folder keeps the
// most recent files within the limits it is given, and within a share of the free disk: a cache
// never takes the room the player's progress needs (a store that still finds the disk full
// empties every cache, ReleaseAll).
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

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
  /// cannot be written or the disk has no room to spare for it.
  bool Write(std::uint64_t key, std::uint64_t meta, const void* data, size_t size) const;

  /// Removes every entry of every cache folder this process has used, to give the disk back
  /// to what must be kept; the bytes freed.
  static std::uint64_t ReleaseAll();

 private:
  struct Entry {
    std::filesystem::file_time_type time;
    std::uint64_t bytes;
    std::filesystem::path path;
  };
  /// The folder's entries and their bytes in `total`.
  std::vector<Entry> Entries(std::uint64_t* total) const;
  /// The bytes this cache may hold, `held` of them now: its limit, or less where the disk is low.
  std::uint64_t Budget(std::uint64_t held) const;
  /// Removes the oldest of `files` until at most `maxFiles` of at most `maxBytes` remain.
  void Prune(std::vector<Entry>& files, std::uint64_t total, std::uint64_t maxBytes, size_t maxFiles) const;

  std::filesystem::path folder_;
  std::array<char, 8> kind_;
  Limits limits_;
};

}  // namespace Engine
