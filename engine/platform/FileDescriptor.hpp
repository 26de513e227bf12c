#pragma once
// Whole reads and writes on a POSIX file descriptor, shared by the store and the file cache.
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace Engine {

/// Reads exactly `size` bytes (retrying after signals); false on an error or an early end.
inline bool ReadFully(int fd, void* data, std::size_t size) {
  auto* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = ::read(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

/// Writes all `size` bytes (retrying after signals); false when the file takes no more.
inline bool WriteFully(int fd, const void* data, std::size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace Engine
