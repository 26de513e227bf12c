#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace Engine {

/// String key to string value preferences kept in one file, `<folder>/prefs.json`: a JSON object,
/// keys sorted, one key a line. Saving writes a temporary file of its own name
/// (`prefs.json.tmp-XXXXXX`, mode 0600), flushes it to disk and renames it over the old file, so
/// a crash at any moment leaves either the old or the new file. One instance at a time owns the
/// folder (an exclusive lock on `prefs.lock`); one that cannot take the lock (a second game, or
/// a lock file that is not a regular file or cannot be opened) reads but never saves, and says
/// so once (StoreNotice). A save that finds the disk full frees the caches and tries again.
/// Keys and values are arbitrary UTF-8; bytes that are not valid UTF-8 are replaced by U+FFFD
/// when set (with a warning), since JSON cannot carry them.
class PrefsStore {
 public:
  static constexpr const char* kFileName = "prefs.json";

  static constexpr const char* kLockName = "prefs.lock";

  PrefsStore() = default;
  ~PrefsStore();
  PrefsStore(const PrefsStore&) = delete;
  PrefsStore& operator=(const PrefsStore&) = delete;

  /// Creates the folder (mode 0700) if missing and loads its prefs.json, replacing what the
  /// store held. A file that cannot be read or is not a JSON object of strings is moved aside to
  /// `prefs.json.corrupt-<UTC time>` with a warning, and the store starts empty. Returns false
  /// (with an error logged) only when the folder cannot be created or is not a folder.
  bool Open(const std::filesystem::path& folder);
  bool isOpen() const { return !folder_.empty(); }
  /// True when the folder's lock could not be taken (another instance holds it, or the lock file
  /// cannot serve): this one reads the store and plays on, but never writes it (Save returns
  /// false), as the warning at Open said.
  bool readOnly() const { return readOnly_; }
  /// Why the store is read only; empty when it is not.
  const std::string& readOnlyReason() const { return readOnlyReason_; }
  const std::filesystem::path& folder() const { return folder_; }
  std::filesystem::path filePath() const { return folder_ / kFileName; }

  bool HasKey(const std::string& key) const { return entries_.count(key) != 0; }
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const;
  void SetString(const std::string& key, const std::string& value);
  void DeleteKey(const std::string& key);
  void DeleteAll();

  /// Writes the file even when nothing changed. A disk that is full is given room by the caches
  /// (FileCache::ReleaseAll) and the save tried again. On failure logs an error naming the path
  /// and the system's reason, tells the player once (StoreNotice), leaves the old file in place
  /// and returns false.
  bool Save();
  /// True when there are changes not yet saved.
  bool dirty() const { return dirty_; }
  const std::map<std::string, std::string>& entries() const { return entries_; }

 private:
  void Load();
  void LockFolder();
  void PlayWithoutSaving(const std::string& reason);
  void Unlock();
  void MoveAside(const std::string& reason);
  std::string Serialise() const;
  struct SaveFailure {
    int error = 0;  // errno, 0 when the save went through
    const char* what = "";
    std::filesystem::path path;
  };
  /// One attempt at writing the file in place of the old one.
  SaveFailure WriteFile() const;

  std::filesystem::path folder_;
  std::map<std::string, std::string> entries_;
  bool dirty_ = false;
  bool readOnly_ = false;
  std::string readOnlyReason_;
  int lockFd_ = -1;
};

/// The game's view of the current store. The runtime owns the store and sets it here; with no
/// store set every call does nothing and returns the default.
class PlayerPrefs {
 public:
  PlayerPrefs() = delete;

  static void SetStore(PrefsStore* store);
  static PrefsStore* store();

  static bool HasKey(const std::string& key);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static void SetString(const std::string& key, const std::string& value);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();
  static bool Save();
};

}  // namespace Engine
