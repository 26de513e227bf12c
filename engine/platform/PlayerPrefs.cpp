#include "engine/platform/PlayerPrefs.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/content/JsonText.hpp"
#include "engine/platform/DiskSpace.hpp"
#include "engine/platform/FileCache.hpp"
#include "engine/platform/FileDescriptor.hpp"
#include "engine/platform/Host.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/StoreNotice.hpp"

namespace Engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

constexpr const char* kTmpSuffix = ".tmp";
// Far above anything the game stores; a larger file is treated as damaged rather than read.
constexpr size_t kMaxFileSize = 16u << 20;

std::string ErrnoText(int err) { return std::system_category().message(err); }

// --- UTF-8 -----------------------------------------------------------------------------------

// Length of the valid UTF-8 sequence starting at s[i], or 0 if it is not one (overlong forms,
// surrogates and code points past U+10FFFF are invalid).
size_t Utf8SequenceLength(const std::string& s, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  size_t length;
  unsigned char minSecond = 0x80, maxSecond = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) minSecond = 0xA0;
    if (lead == 0xED) maxSecond = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) minSecond = 0x90;
    if (lead == 0xF4) maxSecond = 0x8F;
  } else {
    return 0;
  }
  if (i + length > s.size()) return 0;
  if (byte(i + 1) < minSecond || byte(i + 1) > maxSecond) return 0;
  for (size_t k = 2; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// Replaces each invalid byte with U+FFFD; returns true if anything was replaced.
bool ReplaceInvalidUtf8(std::string& s) {
  std::string out;
  bool replaced = false;
  size_t i = 0;
  while (i < s.size()) {
    const size_t length = Utf8SequenceLength(s, i);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      replaced = true;
      ++i;
    } else {
      out.append(s, i, length);
      i += length;
    }
  }
  if (replaced) s = std::move(out);
  return replaced;
}

// --- files -----------------------------------------------------------------------------------

// Creates each missing folder of `folder` with mode 0700 (set explicitly, whatever the umask).
bool MakeFolder(const fs::path& folder, std::string& error) {
  fs::path partial;
  for (const fs::path& part : folder) {
    partial /= part;
    if (::mkdir(partial.c_str(), 0700) == 0) {
      ::chmod(partial.c_str(), 0700);
    } else if (const int err = errno; err != EEXIST) {
      // Some file systems answer EINVAL for their root or a mount point (the browser's).
      struct stat existing;
      if (::stat(partial.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode)) continue;
      error = "cannot create folder " + partial.string() + ": " + ErrnoText(err);
      return false;
    }
  }
  struct stat info;
  if (::stat(folder.c_str(), &info) != 0) {
    error = "cannot use " + folder.string() + " as the data folder: " + ErrnoText(errno);
    return false;
  }
  if (!S_ISDIR(info.st_mode)) {
    error = "cannot use " + folder.string() + " as the data folder: it is not a folder";
    return false;
  }
  // The player's progress is theirs alone, also in a folder made by an older build or by hand.
  // A shared folder (sticky, like /tmp) or someone else's is left as it is.
  if (info.st_uid == ::geteuid() && !(info.st_mode & S_ISVTX) && (info.st_mode & 07777) != 0700)
    ::chmod(folder.c_str(), 0700);
  return true;
}

enum class ReadResult { Ok, Missing, Failed };

ReadResult ReadWholeFile(const fs::path& path, std::string& text, std::string& error) {
  struct stat info;
  if (::lstat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return ReadResult::Missing;
    error = "cannot be read: " + ErrnoText(errno);
    return ReadResult::Failed;
  }
  // A FIFO would block open() for ever, a device never end; a link may lead anywhere.
  if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
    error = "is not a regular file";
    return ReadResult::Failed;
  }
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) {
    if (errno == ENOENT) return ReadResult::Missing;
    error = "cannot be read: " + ErrnoText(errno);
    return ReadResult::Failed;
  }
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    // Swapped for something else between the two looks; a folder still says what it is.
    error = S_ISDIR(info.st_mode) ? "cannot be read: " + ErrnoText(EISDIR) : "is not a regular file";
    ::close(fd);
    return ReadResult::Failed;
  }
  text.clear();
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = "cannot be read: " + ErrnoText(errno);
      ::close(fd);
      return ReadResult::Failed;
    }
    if (n == 0) break;
    text.append(buffer, static_cast<size_t>(n));
    if (text.size() > kMaxFileSize) {
      error = "is larger than " + std::to_string(kMaxFileSize) + " bytes";
      ::close(fd);
      return ReadResult::Failed;
    }
  }
  ::close(fd);
  return ReadResult::Ok;
}

bool WriteText(int fd, const std::string& text) { return WriteFully(fd, text.data(), text.size()); }

bool SyncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  const int err = errno;
  ::close(fd);
  errno = err;
  return ok;
}

// A free name `prefs.json.corrupt-<UTC time>[-N]` next to the file.
fs::path CorruptName(const fs::path& file) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  const std::string base = file.string() + ".corrupt-" + stamp;
  fs::path candidate = base;
  struct stat info;
  for (int n = 2; ::lstat(candidate.c_str(), &info) == 0; ++n) {
    candidate = base + "-" + std::to_string(n);
  }
  return candidate;
}

// --- JSON ------------------------------------------------------------------------------------

// Parses the file's text into `entries`; on failure says why in `error`.
bool ParseEntries(const std::string& text, std::map<std::string, std::string>& entries, std::string& error) {
  json root;
  std::string why;
  JsonReadOptions options;
  options.allowComments = false;
  if (!ParseJsonText(text, root, &why, options)) {
    error = "is not valid JSON (" + why + ")";
    return false;
  }
  if (!root.is_object()) {
    error = std::string("holds a JSON ") + root.type_name() + ", not an object";
    return false;
  }
  for (const auto& [key, value] : root.items()) {
    if (!value.is_string()) {
      error = "has a value of type " + std::string(value.type_name()) + " for key \"" + key +
              "\" (every value must be a string)";
      return false;
    }
    entries[key] = value.get<std::string>();
  }
  return true;
}

std::string Quoted(const std::string& s) {
  // Every stored string is valid UTF-8 (checked when set or parsed), so replace never fires; it
  // only keeps a save from throwing should that ever be broken.
  return json(s).dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

// --- PrefsStore ------------------------------------------------------------------------------

bool PrefsStore::Open(const fs::path& folder) {
  folder_.clear();
  entries_.clear();
  dirty_ = false;
  std::string error;
  if (folder.empty()) {
    Log::Error("PlayerPrefs: no data folder given");
    return false;
  }
  if (!MakeFolder(folder, error)) {
    Log::Error("PlayerPrefs: " + error);
    return false;
  }
  folder_ = folder;
  LockFolder();
  Load();
  return true;
}

void PrefsStore::LockFolder() {
  Unlock();
  readOnly_ = false;
  readOnlyReason_.clear();
  const fs::path lockFile = folder_ / kLockName;
  const auto open = [&] {
    return ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  };
  lockFd_ = open();
  // Even an empty file needs room on some file systems: the caches give way first.
  if (lockFd_ < 0 && DiskSpace::IsFull(errno) && FileCache::ReleaseAll() > 0) lockFd_ = open();
  if (lockFd_ < 0)
    return PlayWithoutSaving("cannot use " + lockFile.string() + " to keep other games out (" +
                             ErrnoText(errno) + ")");
  // Only a regular file of our own locks anything: a FIFO, a device or a folder under that
  // name would let a second game write at the same time.
  struct stat info {};
  if (::fstat(lockFd_, &info) != 0 || !S_ISREG(info.st_mode))
    return PlayWithoutSaving("cannot use " + lockFile.string() +
                             " to keep other games out (it is not a regular file; remove it)");
  // A record lock belongs to the process: reopening in the same game keeps it, and the kernel
  // drops it when the game ends, however it ends.
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  if (::fcntl(lockFd_, F_SETLK, &whole) == 0) return;
  // Another game holds this folder. Playing on is what a player expects of a second window, but
  // two writers would undo each other's progress: this one reads the store and never writes it.
  if (errno == EAGAIN || errno == EACCES)
    return PlayWithoutSaving("another Swatfall is using " + folder_.string());
  PlayWithoutSaving("cannot lock " + lockFile.string() + " to keep other games out (" + ErrnoText(errno) +
                    ")");
}

void PrefsStore::PlayWithoutSaving(const std::string& reason) {
  Unlock();
  readOnly_ = true;
  readOnlyReason_ = reason;
  Log::Warning("PlayerPrefs: " + reason + "; this one plays on without saving progress or settings");
  StoreNotice::Report(reason);
}

void PrefsStore::Unlock() {
  if (lockFd_ >= 0) ::close(lockFd_);
  lockFd_ = -1;
}

PrefsStore::~PrefsStore() { Unlock(); }

void PrefsStore::Load() {
  // Leftovers of saves that were cut short; the real file is intact. Only the instance that
  // holds the folder's lock may remove them: another one may be writing its own right now.
  if (!readOnly_) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder_, ec))
      if (entry.path().filename().string().rfind(std::string(kFileName) + kTmpSuffix, 0) == 0)
        ::unlink(entry.path().c_str());
  }

  std::string text, error;
  switch (ReadWholeFile(filePath(), text, error)) {
    case ReadResult::Missing:
      return;
    case ReadResult::Failed:
      MoveAside(error);
      return;
    case ReadResult::Ok:
      break;
  }
  std::map<std::string, std::string> loaded;
  if (!ParseEntries(text, loaded, error)) {
    MoveAside(error);
    return;
  }
  entries_ = std::move(loaded);
}

void PrefsStore::MoveAside(const std::string& reason) {
  const fs::path file = filePath();
  const fs::path aside = CorruptName(file);
  if (::rename(file.c_str(), aside.c_str()) == 0) {
    struct stat info;
    if (::lstat(aside.c_str(), &info) == 0 && !S_ISLNK(info.st_mode)) ::chmod(aside.c_str(), 0600);
    Log::Warning("PlayerPrefs: " + file.string() + " " + reason + "; moved it to " + aside.string() +
                 " and starting with default preferences");
  } else {
    Log::Warning("PlayerPrefs: " + file.string() + " " + reason + "; could not move it aside (" +
                 ErrnoText(errno) + "); starting with default preferences");
  }
}

std::string PrefsStore::GetString(const std::string& key, const std::string& defaultValue) const {
  const auto it = entries_.find(key);
  return it == entries_.end() ? defaultValue : it->second;
}

void PrefsStore::SetString(const std::string& key, const std::string& value) {
  std::string cleanKey = key, cleanValue = value;
  if (ReplaceInvalidUtf8(cleanKey)) {
    Log::Warning("PlayerPrefs: key \"" + cleanKey + "\" is not valid UTF-8; invalid bytes replaced");
  }
  if (ReplaceInvalidUtf8(cleanValue)) {
    Log::Warning("PlayerPrefs: value of key \"" + cleanKey + "\" is not valid UTF-8; invalid bytes replaced");
  }
  auto [it, inserted] = entries_.try_emplace(std::move(cleanKey), cleanValue);
  if (!inserted && it->second == cleanValue) return;
  it->second = std::move(cleanValue);
  dirty_ = true;
}

void PrefsStore::DeleteKey(const std::string& key) {
  if (entries_.erase(key) != 0) dirty_ = true;
}

void PrefsStore::DeleteAll() {
  if (!entries_.empty()) dirty_ = true;
  entries_.clear();
}

std::string PrefsStore::Serialise() const {
  std::string text = "{";
  const char* separator = "\n";
  for (const auto& [key, value] : entries_) {
    text += separator;
    text += "  ";
    text += Quoted(key);
    text += ": ";
    text += Quoted(value);
    separator = ",\n";
  }
  text += "\n}\n";
  return text;
}

bool PrefsStore::Save() {
  if (!isOpen()) {
    Log::Error("PlayerPrefs: cannot save, the store has no data folder (Open failed or was not called)");
    return false;
  }
  // The instance without the lock was told so when it opened; its saves go nowhere.
  if (readOnly_) return false;
  SaveFailure failure = WriteFile();
  // The caches are worth less than the player's progress: they make room, and the save goes again.
  if (DiskSpace::IsFull(failure.error) && FileCache::ReleaseAll() > 0) {
    Log::Warning("PlayerPrefs: the disk is full; emptied the caches to save " + filePath().string());
    failure = WriteFile();
  }
  if (failure.error != 0) {
    const std::string reason =
        "cannot " + std::string(failure.what) + " " + failure.path.string() + ": " + ErrnoText(failure.error);
    Log::Error("PlayerPrefs: " + reason);
    StoreNotice::Report(reason);
    return false;
  }
  Host::PersistFiles();
  dirty_ = false;
  return true;
}

PrefsStore::SaveFailure PrefsStore::WriteFile() const {
  const fs::path file = filePath();
  // A name of its own: two saves never share, truncate or delete each other's file.
  std::string pattern = file.string() + kTmpSuffix + "-XXXXXX";
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  const fs::path tmp = pattern;
  if (fd < 0) return {errno, "create", file.string() + kTmpSuffix + "-*"};
  // fchmod: an old tmp file keeps its mode through O_TRUNC, and the umask may differ.
  int err = 0;
  if (::fchmod(fd, 0600) != 0 || !WriteText(fd, Serialise()) || ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err != 0) {
    ::unlink(tmp.c_str());
    return {err, "write", tmp};
  }
  if (::rename(tmp.c_str(), file.c_str()) != 0) {
    err = errno;
    ::unlink(tmp.c_str());
    return {err, "replace", file};
  }
  // Without this the rename itself may not survive a power cut.
  if (!SyncFolder(folder_)) return {errno, "flush folder", folder_};
  return {};
}

// --- PlayerPrefs -----------------------------------------------------------------------------

namespace {
PrefsStore* currentStore = nullptr;
}

void PlayerPrefs::SetStore(PrefsStore* store) { currentStore = store; }
PrefsStore* PlayerPrefs::store() { return currentStore; }

bool PlayerPrefs::HasKey(const std::string& key) { return currentStore && currentStore->HasKey(key); }

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  return currentStore ? currentStore->GetString(key, defaultValue) : defaultValue;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
  if (currentStore) currentStore->SetString(key, value);
}

void PlayerPrefs::DeleteKey(const std::string& key) {
  if (currentStore) currentStore->DeleteKey(key);
}

void PlayerPrefs::DeleteAll() {
  if (currentStore) currentStore->DeleteAll();
}

bool PlayerPrefs::Save() { return currentStore && currentStore->Save(); }

}  // namespace Engine
