#include "engine/platform/FileCache.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "engine/platform/DiskSpace.hpp"
#include "engine/platform/FileDescriptor.hpp"

namespace Engine {
namespace {

constexpr const char* kExtension = ".cache";
constexpr const char* kTempPrefix = ".write-";
// The player's progress comes first: a cache always leaves this much of the disk free, and it
// takes at most a quarter of the room it could have (what is free plus what it holds).
constexpr std::uint64_t kReserveBytes = 1u << 20;
constexpr std::uint64_t kShareDivisor = 4;

std::mutex foldersLock;
std::set<std::filesystem::path>& Folders() {
  static std::set<std::filesystem::path> folders;
  return folders;
}
constexpr std::uint64_t kPrime = 0x100000001B3ull;

struct Header {
  char kind[8];
  std::uint64_t key;
  std::uint64_t meta;
  std::uint64_t size;
  std::uint64_t checksum;  // of the payload
};
static_assert(sizeof(Header) == 40);

/// Over 64-bit words in four lanes: megabytes check in well under a millisecond, and any
/// changed, lost or moved byte still changes the sum.
std::uint64_t Checksum(const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  std::uint64_t lane[4] = {0xCBF29CE484222325ull, 0x84222325CBF29CE4ull, 0x9E3779B97F4A7C15ull, 1};
  size_t at = 0;
  for (; at + 32 <= size; at += 32) {
    for (int i = 0; i < 4; ++i) {
      std::uint64_t w;
      std::memcpy(&w, bytes + at + 8 * i, sizeof w);
      lane[i] = (lane[i] ^ w) * kPrime;
    }
  }
  std::uint64_t h = FileCache::Hash(lane, sizeof lane);
  h = FileCache::Hash(bytes + at, size - at, h);
  const std::uint64_t total = size;
  return FileCache::Hash(&total, sizeof total, h);
}

/// The folder (inside an existing data folder), made 0700 if missing; false when it is not a
/// real folder of ours.
bool EnsureFolder(const std::filesystem::path& folder) {
  if (::mkdir(folder.c_str(), 0700) == 0) ::chmod(folder.c_str(), 0700);
  struct stat st {};
  return ::lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

}  // namespace

FileCache::FileCache(std::filesystem::path folder, std::array<char, 8> kind, Limits limits)
    : folder_(std::move(folder)), kind_(kind), limits_(limits) {
  if (folder_.empty()) return;
  std::lock_guard<std::mutex> lock(foldersLock);
  Folders().insert(folder_);
}

std::uint64_t FileCache::ReleaseAll() {
  std::set<std::filesystem::path> folders;
  {
    std::lock_guard<std::mutex> lock(foldersLock);
    folders = Folders();
  }
  std::uint64_t freed = 0;
  std::error_code ec;
  for (const auto& folder : folders) {
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
      const std::string name = e.path().filename().string();
      if (e.path().extension() != kExtension && name.rfind(kTempPrefix, 0) != 0) continue;
      struct stat st {};
      if (::lstat(e.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      if (::unlink(e.path().c_str()) == 0) freed += static_cast<std::uint64_t>(st.st_blocks) * 512;
    }
  }
  return freed;
}

std::vector<FileCache::Entry> FileCache::Entries(std::uint64_t* total) const {
  std::vector<Entry> files;
  *total = 0;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder_, ec)) {
    if (e.path().extension() != kExtension || !e.is_regular_file(ec)) continue;
    const std::uint64_t bytes = e.file_size(ec);
    if (ec) continue;  // gone while we looked
    const auto time = e.last_write_time(ec);
    if (ec) continue;
    *total += bytes;
    files.push_back({time, bytes, e.path()});
  }
  return files;
}

std::uint64_t FileCache::Budget(std::uint64_t held) const {
  const std::optional<std::uint64_t> free = DiskSpace::Available(folder_);
  if (!free) return limits_.maxBytes;
  const std::uint64_t room = *free + held;
  const std::uint64_t share = std::min(room / kShareDivisor, room > kReserveBytes ? room - kReserveBytes : 0);
  return std::min(limits_.maxBytes, share);
}

std::uint64_t FileCache::Hash(const void* data, size_t size, std::uint64_t seed) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) seed = (seed ^ p[i]) * kPrime;
  return seed;
}

std::filesystem::path FileCache::FileFor(std::uint64_t key) const {
  char name[32];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(key));
  return folder_ / (std::string(name) + kExtension);
}

bool FileCache::Read(std::uint64_t key, const Storage& storage) const {
  if (folder_.empty()) return false;
  // O_NONBLOCK: a pipe under the name would otherwise hold open() until something writes to it.
  const int fd = ::open(FileFor(key).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  bool ok = false;
  struct stat st {};
  Header h{};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ReadFully(fd, &h, sizeof h) &&
      std::memcmp(h.kind, kind_.data(), kind_.size()) == 0 && h.key == key &&
      static_cast<std::uint64_t>(st.st_size) - sizeof h == h.size) {
    void* data = storage(h.meta, h.size);
    ok = data && ReadFully(fd, data, h.size) && Checksum(data, h.size) == h.checksum;
  }
  ::close(fd);
  return ok;
}

bool FileCache::Write(std::uint64_t key, std::uint64_t meta, const void* data, size_t size) const {
  if (folder_.empty() || !EnsureFolder(folder_)) return false;
  std::uint64_t held = 0;
  std::vector<Entry> others = Entries(&held);
  const std::filesystem::path file = FileFor(key);
  std::erase_if(others, [&](const Entry& e) {
    if (e.path != file) return false;
    held -= e.bytes;  // replaced
    return true;
  });
  // One entry over maxBytes may stay alone; over the disk's share it may not.
  const std::uint64_t bytes = sizeof(Header) + size;
  const std::uint64_t budget = Budget(held);
  if (bytes > budget && budget < limits_.maxBytes) {
    Prune(others, held, budget, limits_.maxFiles);  // the disk filled up: give room back
    return false;
  }
  Header h{};
  std::memcpy(h.kind, kind_.data(), kind_.size());
  h.key = key;
  h.meta = meta;
  h.size = size;
  h.checksum = Checksum(data, size);
  std::string tmp = (folder_ / (std::string(kTempPrefix) + "XXXXXX")).string();
  const int fd = ::mkstemp(tmp.data());  // a unique name, created 0600
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, 0600) == 0 && WriteFully(fd, &h, sizeof h) && WriteFully(fd, data, size);
  ok = ::close(fd) == 0 && ok;
  // A cache needs no fsync: a torn file after a crash fails its checks and is made again.
  if (ok) ok = ::rename(tmp.c_str(), file.c_str()) == 0;
  if (!ok) {
    ::unlink(tmp.c_str());
    return false;
  }
  // The file just written always stays; the others share what is left.
  Prune(others, held, budget > bytes ? budget - bytes : 0, limits_.maxFiles > 0 ? limits_.maxFiles - 1 : 0);
  return true;
}

void FileCache::Prune(std::vector<Entry>& files, std::uint64_t total, std::uint64_t maxBytes,
                      size_t maxFiles) const {
  if (files.size() <= maxFiles && total <= maxBytes) return;
  // What is made changes while a game is made; only the newest files are worth keeping.
  std::sort(files.begin(), files.end(), [](const Entry& a, const Entry& b) { return a.time > b.time; });
  std::error_code ec;
  while (!files.empty() && (files.size() > maxFiles || total > maxBytes)) {
    std::filesystem::remove(files.back().path, ec);
    total -= files.back().bytes;
    files.pop_back();
  }
}

}  // namespace Engine
