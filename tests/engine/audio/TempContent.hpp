/*
 * Creates a separate folder for each instance under the system temp directory and deletes it with
 * everything in it on destruction. The process id keeps parallel test runs apart, and the counter
 * does so for instances within one run.
 */
#pragma once
// A throwaway content folder for audio tests that need broken or extra files.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace AudioTest {

class TempContent {
 public:
  TempContent() {
    static int counter = 0;
    root_ = std::filesystem::temp_directory_path() /
            ("swatfall-audio-content-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(root_ / "scenes");
  }
  ~TempContent() { std::filesystem::remove_all(root_); }
  // A copy's destructor would delete the folder the original still uses.
  TempContent(const TempContent&) = delete;
  TempContent& operator=(const TempContent&) = delete;

  const std::filesystem::path& root() const { return root_; }
  void Write(const std::string& relative, const std::string& text) const {
    std::filesystem::create_directories((root_ / relative).parent_path());
    std::ofstream(root_ / relative) << text;
  }

 private:
  std::filesystem::path root_;
};

}  // namespace AudioTest
