// swatfall --draw-level N --out FILE.svg: the picture of level N (LevelPicture), for designers
// and for docs/levels (scripts/draw-levels.sh draws every level).
#include <charconv>
#include <fstream>
#include <ostream>
#include <string>

#include "engine/driver/App.hpp"
#include "game/paths/LevelPicture.hpp"

namespace Swatfall::Game {

namespace {

namespace fs = std::filesystem;

int Fail(std::ostream& err, const std::string& why) {
  err << "swatfall: " << why << "\n";
  return 2;
}

// The number must be the whole text: from_chars stops at the first character that doesn't fit, so
// "12a" ends early and is refused, and an empty text gives an error code.
int RunDrawLevel(const Engine::AppOptions& o, std::ostream& out, std::ostream& err) {
  const std::string text = o.Get("draw-level");
  int level = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), level);
  if (ec != std::errc() || end != text.data() + text.size())
    return Fail(err, "--draw-level " + text + ": expected a level number");
  if (!o.Has("out")) return Fail(err, "--draw-level needs --out FILE.svg");
  const fs::path file = o.Get("out");
  // The comparison is case-sensitive, so "a.SVG" is refused as well as a name with no extension.
  if (file.extension() != ".svg")
    return Fail(err, "--out " + file.string() + ": the picture is written as SVG (.svg)");
  LevelPicture picture;
  std::string why;
  if (!ReadLevelPicture(o.content, level, picture, &why))
    return Fail(err, "--draw-level " + text + ": " + why);
  // Opened only once the level has been read, because trunc empties an existing file; a bad level
  // number leaves the old picture as it was.
  std::ofstream f(file, std::ios::binary | std::ios::trunc);
  f << LevelPictureSvg(picture);
  // Closing flushes the buffer, so the test below also catches a write that fails at the very end.
  f.close();
  if (!f) return Fail(err, "--out " + file.string() + ": cannot write the file");
  out << file.string() << "\n";
  return 0;
}

struct Registrar {
  Registrar() {
    Engine::App::RegisterOption({"draw-level", Engine::OptionSpec::Kind::Int,
                                 "Draw level N's paths over its floor into --out FILE.svg, and exit"});
    Engine::App::AddCommand("draw-level", RunDrawLevel);
  }
};

// Its constructor runs during static initialisation and is what ties the option name to
// RunDrawLevel.
const Registrar registrar;

}  // namespace
}  // namespace Swatfall::Game
