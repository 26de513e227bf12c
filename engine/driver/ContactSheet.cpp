/*
 * Builds one PNG that shows several screenshots side by side with labels. RunContactSheet reads a
 * manifest into a ContactSheetManifest, then WriteContactSheet loads and shrinks each picture,
 * sizes a common cell from the largest thumbnail sides, and draws title, thumbnails and labels
 * onto a sheet. A failure to read, draw a text or save stops the run, and its text travels up
 * through the error pointer to be printed with status 2. A static Registrar adds the option and
 * its command to App.
 */
#include "engine/driver/ContactSheet.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>

#include "engine/driver/App.hpp"
#include "engine/render/backend/Font.hpp"

namespace Engine {

namespace {

namespace fs = std::filesystem;

// Thumbnails fit this box (pixels), so portrait and landscape shapes give sheets of similar size.
constexpr int kThumbLongSide = 400;
constexpr int kGap = 24;
constexpr int kLabelHeight = 34;
constexpr int kTitleHeight = 70;
constexpr int kSheetWidthGoal = 1700;
// Written as ARGB because NewSurface makes ARGB8888 surfaces, so SDL_FillRect can take it without
// mapping.
constexpr Uint32 kBackground = 0xff2b1a2fu;  // the game's deep plum, opaque

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

Surface NewSurface(int w, int h) {
  return Surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
}

// Converts whatever the file holds to four bytes a pixel, the layout Shrink indexes by. Returns
// null with *error set when reading or converting fails.
Surface LoadPicture(const fs::path& file, std::string* error) {
  Surface loaded(IMG_Load(file.c_str()));
  if (!loaded) {
    *error = file.string() + ": cannot read the picture (" + IMG_GetError() + ")";
    return nullptr;
  }
  Surface argb(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb) *error = file.string() + ": cannot convert the picture (" + SDL_GetError() + ")";
  return argb;
}

/// Box-filtered shrink: each thumbnail pixel averages the source pixels it covers, so thin
/// lines and text stay visible instead of flickering out as a nearest-pixel scale would.
Surface Shrink(const SDL_Surface& src, int w, int h) {
  Surface dst = NewSurface(w, h);
  if (!dst) return nullptr;
  const auto* in = static_cast<const Uint8*>(src.pixels);
  auto* out = static_cast<Uint8*>(dst->pixels);
  for (int y = 0; y < h; ++y) {
    // Each output row covers source rows y0 up to but not including y1: from 1920 rows to 400, row
    // 1 averages rows 4 to 8. The max matters when a small picture is enlarged: from 2 rows to 4,
    // row 0 would cover nothing and n would be zero.
    const int y0 = y * src.h / h, y1 = std::max(y0 + 1, (y + 1) * src.h / h);
    for (int x = 0; x < w; ++x) {
      const int x0 = x * src.w / w, x1 = std::max(x0 + 1, (x + 1) * src.w / w);
      unsigned sum[4] = {0, 0, 0, 0};
      for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx)
          for (int c = 0; c < 4; ++c) sum[c] += in[sy * src.pitch + sx * 4 + c];
      const unsigned n = static_cast<unsigned>((y1 - y0) * (x1 - x0));
      for (int c = 0; c < 4; ++c) out[y * dst->pitch + x * 4 + c] = static_cast<Uint8>(sum[c] / n);
    }
  }
  return dst;
}

bool DrawText(SDL_Surface& sheet, TTF_Font* font, const std::string& text, int centreX, int top,
              std::string* error) {
  Surface line(TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255}));
  if (!line) {
    *error = "cannot draw the label \"" + text + "\": " + TTF_GetError();
    return false;
  }
  SDL_Rect at{centreX - line->w / 2, top, line->w, line->h};
  SDL_SetSurfaceBlendMode(line.get(), SDL_BLENDMODE_BLEND);
  return SDL_BlitSurface(line.get(), nullptr, &sheet, &at) == 0;
}

/// The largest label size, down to a small one, at which `label` fits `width` pixels.
TTF_Font* LabelFont(FontLibrary& fonts, const std::string& label, int width, std::string* error) {
  TTF_Font* font = nullptr;
  // Tries 22, 20 and so on down to 12 and stops at the first that fits. If none does, the size 12
  // font is returned all the same; null means a font could not be had.
  for (int size = 22; size >= 12; size -= 2) {
    font = fonts.Get(FontFace::Regular, size, error);
    int w = 0, h = 0;
    if (!font || (TTF_SizeUTF8(font, label.c_str(), &w, &h) == 0 && w <= width)) break;
  }
  return font;
}

// Dropping the carriage return lets manifests with Windows line ends read the same.
std::string Trim(std::string s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

bool ReadContactSheetManifest(const fs::path& file, ContactSheetManifest* manifest, std::string* error) {
  std::ifstream in(file);
  if (!in) {
    *error = file.string() + ": cannot open the manifest";
    return false;
  }
  const fs::path base = file.parent_path();
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    line = Trim(line);
    if (line.empty() || line[0] == '#') continue;
    // The first space ends the key. Without one, npos makes the whole line the key and rest is
    // empty, so a bare "title" is accepted while a bare "out" falls to the error below.
    const auto space = line.find(' ');
    const std::string key = line.substr(0, space),
                      rest = space == std::string::npos ? "" : Trim(line.substr(space));
    const std::string where = file.string() + ":" + std::to_string(number) + ": ";
    if (key == "out" && !rest.empty()) {
      manifest->out = base / rest;
    } else if (key == "title") {
      manifest->title = rest;
    } else if (key == "shot") {
      const auto split = rest.find(' ');
      if (split == std::string::npos) {
        *error = where + "\"shot\" needs a label and a picture";
        return false;
      }
      // "shot menu a b.png" gives the label "menu" and the file "a b.png": labels are one word,
      // paths may hold spaces.
      manifest->shots.push_back({rest.substr(0, split), base / Trim(rest.substr(split))});
    } else {
      *error = where + "expected \"out PATH\", \"title TEXT\" or \"shot LABEL PATH\", got \"" + line + "\"";
      return false;
    }
  }
  if (manifest->out.empty() || manifest->shots.empty()) {
    *error = file.string() + ": a manifest needs an \"out\" line and at least one \"shot\"";
    return false;
  }
  return true;
}

bool WriteContactSheet(const ContactSheetManifest& manifest, std::string* error) {
  std::vector<Surface> thumbs;
  int cellW = 0, cellH = 0;
  for (const auto& shot : manifest.shots) {
    Surface picture = LoadPicture(shot.file, error);
    if (!picture) return false;
    const float scale =
        static_cast<float>(kThumbLongSide) / static_cast<float>(std::max(picture->w, picture->h));
    // A 1080 x 1920 shot has a scale of about 0.2083 and becomes 225 x 400. Adding 0.5 rounds to
    // nearest, and the max keeps a very thin picture at least one pixel wide.
    const int w = std::max(1, static_cast<int>(picture->w * scale + 0.5f));
    const int h = std::max(1, static_cast<int>(picture->h * scale + 0.5f));
    thumbs.push_back(Shrink(*picture, w, h));
    if (!thumbs.back()) {
      *error = shot.file.string() + ": cannot make its thumbnail";
      return false;
    }
    cellW = std::max(cellW, w), cellH = std::max(cellH, h);
  }
  const int count = static_cast<int>(thumbs.size());
  // Cells 225 wide take 249 with the gap, so 1700 / 249 gives 6 columns; 8 shots then need (8 + 5)
  // / 6 = 2 rows. The clamp needs at least one shot, which ReadContactSheetManifest insists on,
  // and keeps a short list from leaving empty columns.
  const int columns = std::clamp(kSheetWidthGoal / (cellW + kGap), 1, count);
  const int rows = (count + columns - 1) / columns;
  const int width = kGap + columns * (cellW + kGap);
  const int height = kTitleHeight + rows * (cellH + kLabelHeight + kGap) + kGap;
  Surface sheet = NewSurface(width, height);
  if (!sheet) {
    *error = "cannot make a " + std::to_string(width) + " x " + std::to_string(height) + " sheet";
    return false;
  }
  SDL_FillRect(sheet.get(), nullptr, kBackground);
  FontLibrary fonts;
  TTF_Font* titleFont = fonts.Get(FontFace::Bold, 36, error);
  if (!titleFont) return false;
  if (!manifest.title.empty() && !DrawText(*sheet, titleFont, manifest.title, width / 2, 16, error))
    return false;
  for (int i = 0; i < count; ++i) {
    const int left = kGap + (i % columns) * (cellW + kGap);
    const int top = kTitleHeight + (i / columns) * (cellH + kLabelHeight + kGap);
    // Thumbnails are centred in the cell and stand on its bottom edge, so that labels sit right
    // under mixed shapes: one 225 high in a cell 400 high starts 175 lower.
    SDL_Rect at{left + (cellW - thumbs[i]->w) / 2, top + (cellH - thumbs[i]->h), thumbs[i]->w, thumbs[i]->h};
    SDL_SetSurfaceBlendMode(thumbs[i].get(), SDL_BLENDMODE_NONE);
    SDL_BlitSurface(thumbs[i].get(), nullptr, sheet.get(), &at);
    // A label may be wider than its cell, using the gap but for 6 pixels, which keeps neighbours
    // apart.
    TTF_Font* labelFont = LabelFont(fonts, manifest.shots[i].label, cellW + kGap - 6, error);
    if (!labelFont ||
        !DrawText(*sheet, labelFont, manifest.shots[i].label, left + cellW / 2, top + cellH + 4, error))
      return false;
  }
  std::error_code ec;
  // The result in ec is not read: if the folder cannot be made, saving fails below and reports it.
  if (manifest.out.has_parent_path()) fs::create_directories(manifest.out.parent_path(), ec);
  if (IMG_SavePNG(sheet.get(), manifest.out.c_str()) != 0) {
    *error = manifest.out.string() + ": cannot write the sheet (" + IMG_GetError() + ")";
    return false;
  }
  return true;
}

int RunContactSheet(const fs::path& file, std::ostream& out, std::ostream& err) {
  ContactSheetManifest manifest;
  std::string error;
  if (!ReadContactSheetManifest(file, &manifest, &error) || !WriteContactSheet(manifest, &error)) {
    err << "swatfall: --contact-sheet: " << error << "\n";
    return 2;
  }
  out << manifest.out.string() << "\n";
  return 0;
}

namespace {
// The constructor of the static object below runs during static initialization, which puts the
// option and its command in place without a call from elsewhere.
struct Registrar {
  Registrar() {
    App::RegisterOption({"contact-sheet", OptionSpec::Kind::Text,
                         "Lay the screenshots a manifest names out on one labelled sheet, and exit"});
    App::AddCommand("contact-sheet", [](const AppOptions& o, std::ostream& out, std::ostream& err) {
      return RunContactSheet(o.Get("contact-sheet"), out, err);
    });
  }
};
const Registrar registrar;
}  // namespace

}  // namespace Engine
