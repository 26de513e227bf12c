/*
 * Writes a byte string to a path and reports failure as text. WriteOutputFile picks the route by
 * what the path names: an existing non-regular target goes to WriteInPlace, anything else through
 * a temporary file renamed over it. Both routes share WriteAndClose, which hands back an errno
 * value that Fail turns into the message.
 */
#include "engine/platform/OutputFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "engine/platform/FileDescriptor.hpp"

namespace Engine {

namespace fs = std::filesystem;

namespace {

// `error` must not be null; the constant false lets callers report and return in one statement.
bool Fail(std::string* error, const fs::path& file, const std::string& why) {
  *error = "cannot write " + file.string() + ": " + why;
  return false;
}

std::string Reason(int err) { return std::system_category().message(err); }

/// Writes, flushes and closes `fd`; 0 or the first error.
int WriteAndClose(int fd, std::string_view bytes, bool mustSync) {
  int err = 0;
  if (!WriteFully(fd, bytes.data(), bytes.size())) err = errno != 0 ? errno : EIO;
  // A device may not flush (EINVAL): only its writes count then.
  if (err == 0 && ::fsync(fd) != 0 && (mustSync || (errno != EINVAL && errno != EROFS))) err = errno;
  // Closes even after a failed write, but the earlier error wins.
  if (::close(fd) != 0 && err == 0) err = errno;
  return err;
}

bool WriteInPlace(const fs::path& file, std::string_view bytes, std::string* error) {
  // O_NONBLOCK makes opening a pipe with no reader fail at once instead of waiting for one.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Fail(error, file, Reason(errno));
  if (const int err = WriteAndClose(fd, bytes, false); err != 0) return Fail(error, file, Reason(err));
  return true;
}

}  // namespace

bool WriteOutputFile(const fs::path& requested, std::string_view bytes, std::string* error) {
  // Refused before anything is touched, so an existing file keeps its contents.
  if (bytes.empty()) return Fail(error, requested, "nothing to write");
  fs::path file = requested;
  struct stat info {};
  if (::stat(file.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode)) return WriteInPlace(file, bytes, error);
    std::error_code ec;
    if (fs::is_symlink(file, ec)) file = fs::canonical(file, ec);  // the link stays a link
    if (ec) return Fail(error, requested, ec.message());
  }
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  // Same folder as the target, since rename cannot cross file systems: out/a.png gets
  // out/.a.png.tmp-XXXXXX, whose X's mkstemp overwrites in `tmp`.
  std::string tmp = (folder / ("." + file.filename().string() + ".tmp-XXXXXX")).string();
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0)
    return Fail(error, file, "cannot make a file in " + folder.string() + " (" + Reason(errno) + ")");
  // mkstemp creates with mode 0600, and the umask can only be read by setting it; a mask of 022
  // gives 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  int err = ::fchmod(fd, 0666 & ~mask) == 0 ? 0 : errno;
  struct stat written {};
  if (err == 0)
    err = WriteAndClose(fd, bytes, true);
  else
    ::close(fd);
  // Whole: the disk holds every byte under the temporary name.
  if (err == 0 &&
      (::stat(tmp.c_str(), &written) != 0 || static_cast<size_t>(written.st_size) != bytes.size()))
    err = EIO;
  if (err == 0 && ::rename(tmp.c_str(), file.c_str()) != 0) err = errno;
  if (err != 0) {
    ::unlink(tmp.c_str());
    return Fail(error, file, Reason(err));
  }
  return true;
}

}  // namespace Engine
