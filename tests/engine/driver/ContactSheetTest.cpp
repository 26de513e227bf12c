// The contact sheet of screenshots: every picture the manifest names, in order, labelled, on one
// PNG; a manifest or picture at fault is named in the error.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <fstream>

#include "engine/driver/ContactSheet.hpp"
#include "engine/driver/DriverTestSupport.hpp"

namespace Engine {
namespace {

void WritePicture(const std::filesystem::path& file, int w, int h, Uint32 argb) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, argb);
  ASSERT_EQ(IMG_SavePNG(s, file.c_str()), 0);
  SDL_FreeSurface(s);
}

TEST(ContactSheet, LaysEveryShotOutAndNamesWhatIsAtFault) {
  DriverTestSupport::TempDir dir("contact_sheet");
  WritePicture(dir.path / "a.png", 108, 192, 0xffff0000u);
  WritePicture(dir.path / "b.png", 192, 108, 0xff00ff00u);
  dir.Write("sheet.txt", "# two shots\nout sheet.png\ntitle Two shots\nshot red a.png\nshot green b.png\n");
  ContactSheetManifest manifest;
  std::string error;
  ASSERT_TRUE(ReadContactSheetManifest(dir.path / "sheet.txt", &manifest, &error)) << error;
  ASSERT_EQ(manifest.shots.size(), 2u);
  EXPECT_EQ(manifest.shots[1].label, "green");
  ASSERT_TRUE(WriteContactSheet(manifest, &error)) << error;
  SDL_Surface* sheet = IMG_Load((dir.path / "sheet.png").c_str());
  ASSERT_NE(sheet, nullptr);
  EXPECT_GT(sheet->w, 400 * 2);  // both thumbnails, 400 px on their long side, side by side
  EXPECT_GT(sheet->h, 400);
  SDL_FreeSurface(sheet);

  const struct {
    const char* text;
    const char* named;
  } faults[] = {{"out s.png\nshot gone missing.png\n", "missing.png"},
                {"out s.png\nshot lonely\n", "sheet.txt:2"},
                {"out s.png\npicture a.png\n", "sheet.txt:2"},
                {"shot red a.png\n", "needs an \"out\" line"}};
  for (const auto& f : faults) {
    dir.Write("sheet.txt", f.text);
    ContactSheetManifest m;
    std::string why;
    const bool ok = ReadContactSheetManifest(dir.path / "sheet.txt", &m, &why) && WriteContactSheet(m, &why);
    EXPECT_FALSE(ok) << f.text;
    EXPECT_NE(why.find(f.named), std::string::npos) << why;
  }
}

}  // namespace
}  // namespace Engine
