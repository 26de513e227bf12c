/*
 * Opens the DejaVu faces through SDL_ttf on demand and keeps each opened font until the library is
 * destroyed. Get answers from the cache first; on a miss it starts SDL_ttf if needed, has FindFile
 * walk the folders, and stores the opened font under its face and size. Failures are not stored,
 * so a later call tries again.
 */
#include "engine/render/backend/Font.hpp"

#include <SDL_ttf.h>

#include <cstdlib>
#include <system_error>

namespace Engine {

// Order is priority, since FindFile stops at the first match. It does not descend into subfolders,
// which is why nested font folders have entries of their own.
std::vector<std::filesystem::path> FontLibrary::StandardFontFolders() {
  std::vector<std::filesystem::path> folders = {"/usr/share/fonts/truetype/dejavu",
                                                "/usr/share/fonts/dejavu",
                                                "/usr/share/fonts/TTF",
                                                "/usr/share/fonts/truetype",
                                                "/usr/local/share/fonts",
                                                "/usr/share/fonts",
                                                "/system/fonts"};
  if (const char* home = std::getenv("HOME")) {
    folders.push_back(std::filesystem::path(home) / ".local/share/fonts");
    folders.push_back(std::filesystem::path(home) / ".fonts");
  }
  return folders;
}

const char* FontLibrary::FileName(FontFace face) {
  return face == FontFace::Bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
}

FontLibrary::FontLibrary(std::vector<std::filesystem::path> folders) : folders_(std::move(folders)) {}

// Fonts must close while SDL_ttf is still running, and TTF_Quit is called only to balance a
// TTF_Init that succeeded.
FontLibrary::~FontLibrary() {
  for (auto& [key, font] : fonts_) TTF_CloseFont(font);
  if (ttfReady_) TTF_Quit();
}

std::filesystem::path FontLibrary::FindFile(FontFace face) const {
  std::error_code ec;
  for (const auto& folder : folders_) {
    std::filesystem::path candidate = folder / FileName(face);
    // The error_code overload makes a missing or unreadable folder a plain no instead of an
    // exception.
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  return {};
}

// `error` must not be null, as it is written without a check. The returned font stays owned by the
// library.
TTF_Font* FontLibrary::Get(FontFace face, int pixelSize, std::string* error) {
  if (pixelSize < 1 || pixelSize > 2000) {
    *error = "font size " + std::to_string(pixelSize) + " px is out of range (1 to 2000)";
    return nullptr;
  }
  auto it = fonts_.find({face, pixelSize});
  if (it != fonts_.end()) return it->second;
  if (!ttfReady_) {
    // TTF_Init is reference counted, so each library holds one count.
    if (TTF_Init() != 0) {
      *error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
      return nullptr;
    }
    ttfReady_ = true;
  }
  std::filesystem::path file = FindFile(face);
  if (file.empty()) {
    std::string searched;
    for (const auto& folder : folders_) searched += (searched.empty() ? "" : ", ") + folder.string();
    *error = std::string("font ") + FileName(face) + " not found in " + searched +
             " (install the DejaVu fonts, Debian package fonts-dejavu-core)";
    return nullptr;
  }
  TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
  if (!font) {
    *error = "cannot open font " + file.string() + ": " + TTF_GetError();
    return nullptr;
  }
  fonts_[{face, pixelSize}] = font;
  return font;
}

}  // namespace Engine
