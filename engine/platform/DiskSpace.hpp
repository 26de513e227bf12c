#pragma once
// How much room is left where the game keeps its files. The caches ask before they write, so
// that they give way to the player's progress; the store asks nothing but knows a full disk
// when a write says so.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>

namespace Engine::DiskSpace {

/// Bytes this user may still write on the file system that holds `path` (or its nearest
/// existing folder); nullopt when the system cannot tell.
std::optional<std::uint64_t> Available(const std::filesystem::path& path);

/// True for the errors that mean the disk, or the user's share of it, is full.
bool IsFull(int error);

using Probe = std::function<std::optional<std::uint64_t>(const std::filesystem::path&)>;
/// For tests: Available answers from `probe` instead (null asks the file system again).
void SetProbeForTest(Probe probe);

}  // namespace Engine::DiskSpace
