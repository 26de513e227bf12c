#pragma once
// Shared by the fuzz targets: a private scratch folder for the run and a file writer.
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>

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

inline std::string_view Text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace FuzzSupport
