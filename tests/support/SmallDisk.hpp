#pragma once
// A nearly full disk for the tests of what must be kept: a 64 KiB tmpfs, mounted in a mount
// namespace of a forked child so nothing outside the test sees it. Needs the right to make a
// namespace (root, or unprivileged user namespaces); without it the test is skipped.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace SmallDisk {

constexpr int kCannotMount = 77;

/// Fills the disk that holds `folder` with a file `name` until no byte more fits.
inline void Fill(const std::filesystem::path& folder, const std::string& name) {
  std::ofstream out(folder / name, std::ios::binary);
  const std::string block(1024, 'x');
  for (int i = 0; i < 1024 && out; ++i) out.write(block.data(), static_cast<std::streamsize>(block.size()));
  out.close();
  std::ofstream tail(folder / (name + "-tail"), std::ios::binary);
  for (int i = 0; i < 4096 && tail; ++i) tail.put('x');
}

/// Runs `body` in a child process that sees a 64 KiB tmpfs at `mountPoint` (made if missing);
/// the child's exit status is body's failures (0 when none), so EXPECTs inside count.
inline void Run(const std::filesystem::path& mountPoint, const std::function<void()>& body) {
  std::filesystem::create_directories(mountPoint);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const uid_t uid = ::geteuid();
    if (::unshare(CLONE_NEWNS) != 0 && ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) ::_exit(kCannotMount);
    if (uid != 0) std::ofstream("/proc/self/setgroups") << "deny";
    if (uid != 0) std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0)
      ::_exit(kCannotMount);
    body();
    ::_exit(testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotMount)
    GTEST_SKIP() << "cannot mount a small tmpfs here";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "failures in the child (see above), status " << status;
}

}  // namespace SmallDisk
