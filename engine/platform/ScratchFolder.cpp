/*
 * Tries random names under the system's temporary folder until one is newly created, giving up
 * after sixteen.
 */
#include "engine/platform/ScratchFolder.hpp"

#include <random>

namespace Engine {

std::filesystem::path MakeScratchFolder(const std::string& prefix, std::string* error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path base = fs::temp_directory_path(ec);
  if (ec) {
    *error = "no folder for temporary files (" + ec.message() + ")";
    return {};
  }
  std::random_device entropy;
  for (int attempt = 0; attempt < 16; ++attempt) {
    fs::path dir = base / (prefix + std::to_string(entropy()));
    // When the folder already exists this returns false without setting `ec`, so a taken name just
    // leads to another draw.
    if (fs::create_directory(dir, ec)) return dir;
  }
  *error = "cannot make a temporary folder in " + base.string() + (ec ? " (" + ec.message() + ")" : "");
  return {};
}

}  // namespace Engine
