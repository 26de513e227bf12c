#pragma once
// Shared by the fuzz targets: a private scratch folder for the run and a file writer.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string_view>

#include "tests/support/TestPaths.hpp"

namespace FuzzSupport {

inline const std::filesystem::path& Scratch() {
  static const std::filesystem::path folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "swatfall-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) abort();
    return std::filesystem::path(pattern);
  }();
  return folder;
}

inline void Write(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

/// A content folder in the scratch folder that sees the shipped animations, audio, sprites and
/// templates through links, but for the template entries named in `own`: the target writes those.
inline std::filesystem::path ContentCopy(std::initializer_list<std::string_view> own) {
  namespace fs = std::filesystem;
  const fs::path shipped = TestPaths::Content();
  const fs::path root = Scratch() / "content";
  fs::create_directories(root / "scenes");
  for (const char* folder : {"animations", "audio", "sprites"})
    fs::create_directory_symlink(shipped / folder, root / folder);
  for (const auto& entry : fs::directory_iterator(shipped / "templates")) {
    const std::string name = entry.path().filename().string();
    bool mine = false;
    for (std::string_view o : own) mine = mine || name == o;
    if (!mine) fs::create_symlink(entry.path(), root / "templates" / name);
  }
  return root;
}

inline std::string_view Text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace FuzzSupport
