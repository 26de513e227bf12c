/*
 * Collects the names of changed files in one of two ways, settled at construction: inotify events
 * on Linux, or a comparison of two scans. A valid fd_ selects the first, where folders_ turns each
 * event's watch descriptor back into a path; otherwise stamps_ holds the previous scan as the
 * baseline. Either way the names are gathered on the thread that calls Changes, then sorted and
 * stripped of repeats.
 */
#include "engine/platform/FileWatcher.hpp"

#include <algorithm>
#include <array>

#if defined(__linux__)
#include <sys/inotify.h>
#include <unistd.h>
#endif

namespace Engine {

namespace fs = std::filesystem;

namespace {
#if defined(__linux__)
constexpr uint32_t kFolderMask = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_CREATE;
#endif

bool EndsWith(const std::string& s, const std::string& tail) {
  // The size test comes first because the unsigned subtraction would wrap for a name shorter than
  // the tail.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string Joined(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

void SortUnique(std::vector<std::string>& v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
}
}  // namespace

bool IsEditorLeftover(const std::string& name) {
  const std::string base = fs::path(name).filename().string();
  // The empty test must stay first: front() and back() need at least one character.
  return base.empty() || base.front() == '.' || base.back() == '~' || EndsWith(base, ".swp") ||
         EndsWith(base, ".swx");
}

FileWatcher::FileWatcher(fs::path root, Mode mode, std::chrono::milliseconds pollInterval)
    : root_(std::move(root)), pollInterval_(pollInterval) {
#if defined(__EMSCRIPTEN__)
  (void)mode;
  return;
#else
  watching_ = true;
#if defined(__linux__)
  // In POLL mode, or when inotify cannot start, fd_ stays negative and the scan below takes over.
  if (mode == Mode::BEST) fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ >= 0) {
    WatchTree(root_);
    return;
  }
#else
  (void)mode;
#endif
  stamps_ = Scan();
  lastScan_ = std::chrono::steady_clock::now();
#endif
}

FileWatcher::~FileWatcher() {
#if defined(__linux__)
  if (fd_ >= 0) close(fd_);
#endif
}

void FileWatcher::WatchTree(const fs::path& dir) {
#if defined(__linux__)
  std::error_code ec;
  const int wd = inotify_add_watch(fd_, dir.c_str(), kFolderMask);
  if (wd < 0) return;
  const std::string rel = dir == root_ ? std::string() : fs::relative(dir, root_, ec).generic_string();
  // Adding a watch for an already watched folder returns the same descriptor, so a folder renamed
  // inside the tree gets its new path here.
  folders_[wd] = rel;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_directory(ec) && !IsEditorLeftover(e.path().filename().string())) WatchTree(e.path());
#else
  (void)dir;
#endif
}

std::vector<std::string> FileWatcher::Changes() {
  std::vector<std::string> out;
  if (!watching_) return out;
  if (fd_ >= 0)
    ReadNotifications(out);
  else
    CompareScans(out);
  SortUnique(out);
  return out;
}

void FileWatcher::ReadNotifications(std::vector<std::string>& out) {
#if defined(__linux__)
  alignas(inotify_event) std::array<char, 16 * 1024> buffer;
  for (;;) {
    // The descriptor is non-blocking, so an empty queue ends the loop with an error instead of
    // waiting.
    const ssize_t n = read(fd_, buffer.data(), buffer.size());
    if (n <= 0) return;
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(buffer.data() + at);
      // Events vary in length: a 16-byte header with len 16 puts the next one 32 bytes on.
      at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      auto folder = folders_.find(e->wd);
      if (folder == folders_.end() || e->len == 0) continue;
      const std::string name = e->name;
      if (IsEditorLeftover(name)) continue;
      const std::string rel = Joined(folder->second, name);
      if (e->mask & IN_ISDIR) {
        // A folder moved or made in: watch it, and count what it already holds.
        if (e->mask & (IN_CREATE | IN_MOVED_TO)) {
          // Watching before listing leaves no gap between the two; a file seen by both is reported
          // once, thanks to SortUnique.
          WatchTree(root_ / rel);
          std::error_code ec;
          for (const auto& f : fs::recursive_directory_iterator(root_ / rel, ec))
            if (f.is_regular_file(ec)) out.push_back(fs::relative(f.path(), root_, ec).generic_string());
        }
        continue;
      }
      // A new file counts when it is closed after writing, not when it is made empty.
      if (e->mask & (IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE)) out.push_back(rel);
    }
  }
#else
  (void)out;
#endif
}

std::map<std::string, FileWatcher::Stamp> FileWatcher::Scan() const {
  std::map<std::string, Stamp> stamps;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::string rel = fs::relative(it->path(), root_, ec).generic_string();
    if (IsEditorLeftover(rel)) continue;
    stamps[rel] = {it->last_write_time(ec), it->file_size(ec)};
  }
  return stamps;
}

void FileWatcher::CompareScans(std::vector<std::string>& out) {
  const auto now = std::chrono::steady_clock::now();
  // An early call keeps the old baseline, so nothing is lost: at 500 ms, a change skipped at 200
  // ms is reported by a call at 600 ms.
  if (now - lastScan_ < pollInterval_) return;
  lastScan_ = now;
  std::map<std::string, Stamp> fresh = Scan();
  for (const auto& [name, stamp] : fresh)
    if (auto it = stamps_.find(name); it == stamps_.end() || !(it->second == stamp)) out.push_back(name);
  // Names only in the old scan are files that have gone.
  for (const auto& [name, stamp] : stamps_)
    if (!fresh.contains(name)) out.push_back(name);
  stamps_ = std::move(fresh);
}

}  // namespace Engine
