// Sprite side files (NAME.svg.json): any file sets the sprite's pivot, border and scale or is
// one message naming the side file.
#include <filesystem>

#include "engine/render/backend/Sprite.hpp"
#include "fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path svg = [] {
    const std::filesystem::path file = FuzzSupport::Scratch() / "item.svg";
    FuzzSupport::Write(
        file,
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8" fill="#f00"/></svg>)");
    return file;
  }();
  FuzzSupport::Write(FuzzSupport::Scratch() / "item.svg.json", FuzzSupport::Text(data, size));
  std::string error;
  if (!Engine::Sprite::Load(svg, &error) && error.find("item.svg.json: ") == std::string::npos) abort();
  return 0;
}
