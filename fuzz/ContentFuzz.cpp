// Authored content: the input is read as a scene, as a template and as settings, inside a
// content folder that holds every shipped template, sprite, sound and animation, with all the
// rules the checker and the game apply.
#include <filesystem>

#include "engine/content/AssetDatabase.hpp"
#include "engine/content/JsonText.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "fuzz/FuzzSupport.hpp"

namespace fs = std::filesystem;

namespace {

const fs::path& ContentFolder() {
  static const fs::path root = [] {
    const fs::path shipped = SWATFALL_SOURCE_CONTENT;
    const fs::path r = FuzzSupport::Scratch() / "content";
    fs::create_directories(r / "scenes");
    fs::create_directories(r / "templates");
    for (const char* folder : {"animations", "audio", "sprites"})
      fs::create_directory_symlink(shipped / folder, r / folder);
    for (const auto& entry : fs::directory_iterator(shipped / "templates"))
      fs::create_symlink(entry.path(), r / "templates" / entry.path().filename());
    return r;
  }();
  return root;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = FuzzSupport::Text(data, size);
  const fs::path& root = ContentFolder();
  FuzzSupport::Write(root / "scenes" / "Fuzz.json", text);
  FuzzSupport::Write(root / "templates" / "fuzz.json", text);
  Engine::Runtime runtime(root);
  runtime.assets().SetFullChecks(true);
  Engine::ContentErrors errors;
  runtime.assets().BuildScene("Fuzz", errors);
  std::string error;
  runtime.assets().Template("fuzz", &error);
  nlohmann::json settings;
  if (Engine::ParseJsonText(text, settings, nullptr))
    Engine::AssetDatabase::CheckSettings(settings, "settings.json", errors);
  return 0;
}
