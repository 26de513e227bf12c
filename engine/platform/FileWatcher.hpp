#pragma once
// Which files under a folder changed since the last look. Linux tells at once through inotify
// (every folder below the root watched, new ones as they appear); where that is missing the
// watcher compares modification times and sizes, at most once per poll interval. The web build
// has no file system to watch: it reports nothing and watching() is false.
//
// A file counts once it is written and closed, moved in, or removed, so an editor's save is seen
// whole; hidden files and editor leftovers ("~", ".swp") are left out.
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Engine {

class FileWatcher {
 public:
  enum class Mode { BEST, POLL };

  explicit FileWatcher(std::filesystem::path root, Mode mode = Mode::BEST,
                       std::chrono::milliseconds pollInterval = std::chrono::milliseconds(500));
  ~FileWatcher();
  FileWatcher(const FileWatcher&) = delete;
  FileWatcher& operator=(const FileWatcher&) = delete;

  /// False where files cannot be watched (the web).
  bool watching() const { return watching_; }
  /// True when the system notifies changes; false when they are found by comparing times.
  bool notified() const { return fd_ >= 0; }

  /// Files changed since the last call, relative to the root with '/' separators, sorted, each
  /// once. Never blocks.
  std::vector<std::string> Changes();

 private:
  struct Stamp {
    std::filesystem::file_time_type time;
    std::uintmax_t size = 0;
    bool operator==(const Stamp&) const = default;
  };
  void WatchTree(const std::filesystem::path& dir);
  void ReadNotifications(std::vector<std::string>& out);
  std::map<std::string, Stamp> Scan() const;
  void CompareScans(std::vector<std::string>& out);

  std::filesystem::path root_;
  bool watching_ = false;
  int fd_ = -1;
  std::map<int, std::string> folders_;  // watch descriptor -> folder relative to the root
  std::map<std::string, Stamp> stamps_;
  std::chrono::milliseconds pollInterval_;
  std::chrono::steady_clock::time_point lastScan_{};
};

/// Whether a file name is one an editor leaves behind (hidden, "~", ".swp").
bool IsEditorLeftover(const std::string& name);

}  // namespace Engine
