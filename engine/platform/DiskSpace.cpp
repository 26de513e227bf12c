#include "engine/platform/DiskSpace.hpp"

#include <sys/statvfs.h>

#include <cerrno>
#include <mutex>

namespace Engine::DiskSpace {

namespace {
std::mutex probeLock;
Probe& TestProbe() {
  static Probe probe;
  return probe;
}
}  // namespace

std::optional<std::uint64_t> Available(const std::filesystem::path& path) {
  {
    std::lock_guard<std::mutex> lock(probeLock);
    if (TestProbe()) return TestProbe()(path);
  }
  std::filesystem::path at = path.empty() ? "." : path;
  struct statvfs info {};
  // A cache folder may not be made yet: its data folder is on the same file system.
  while (::statvfs(at.c_str(), &info) != 0) {
    if (errno != ENOENT || at == "." || at == at.parent_path()) return std::nullopt;
    at = at.has_parent_path() ? at.parent_path() : ".";
  }
  return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
}

bool IsFull(int error) { return error == ENOSPC || error == EDQUOT; }

void SetProbeForTest(Probe probe) {
  std::lock_guard<std::mutex> lock(probeLock);
  TestProbe() = std::move(probe);
}

}  // namespace Engine::DiskSpace
