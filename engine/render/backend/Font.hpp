#pragma once
// The game's typefaces, opened through SDL_ttf once per face and pixel size.
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace Engine {

enum class FontFace { Regular, Bold };

class FontLibrary {
 public:
  /// Folders searched, in order, for the DejaVu files.
  static std::vector<std::filesystem::path> StandardFontFolders();
  /// "DejaVuSans.ttf" or "DejaVuSans-Bold.ttf".
  static const char* FileName(FontFace face);

  explicit FontLibrary(std::vector<std::filesystem::path> folders = StandardFontFolders());
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  /// The font at `pixelSize` (its em size in pixels, 1 to 2000), opened on first use and kept.
  /// nullptr with `*error` naming the face and the folders searched when it cannot be found.
  TTF_Font* Get(FontFace face, int pixelSize, std::string* error);
  /// Where the face's file was found; empty if it was not.
  std::filesystem::path FindFile(FontFace face) const;

 private:
  std::vector<std::filesystem::path> folders_;
  std::map<std::pair<FontFace, int>, TTF_Font*> fonts_;
  bool ttfReady_ = false;
};

}  // namespace Engine
