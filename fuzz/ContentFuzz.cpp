// Authored content: the input is read as a scene, as a template and as settings, inside a
// content folder that holds every shipped template, sprite, sound and animation, with all the
// rules the checker and the game apply.
#include <filesystem>

#include "engine/content/AssetDatabase.hpp"
#include "engine/content/JsonText.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "fuzz/FuzzSupport.hpp"
#include "tests/support/TestPaths.hpp"

namespace fs = std::filesystem;

namespace {

const fs::path& ContentFolder() {
  static const fs::path root = [] {
    const fs::path shipped = TestPaths::Content();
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
  // One runtime for the run: shipped templates, sprites and sounds load once. Scenes are read
  // afresh each time; templates are cached by name, so each input gets a name of its own.
  static Engine::Runtime runtime(root);
  static unsigned long count = 0;
  runtime.assets().SetFullChecks(true);
  const std::string name = "fuzz" + std::to_string(count++);
  FuzzSupport::Write(root / "scenes" / "Fuzz.json", text);
  FuzzSupport::Write(root / "templates" / (name + ".json"), text);
  Engine::ContentErrors errors;
  runtime.assets().BuildScene("Fuzz", errors);
  std::string error;
  runtime.assets().Template(name, &error);
  std::filesystem::remove(root / "templates" / (name + ".json"));
  nlohmann::json settings;
  if (Engine::ParseJsonText(text, settings, nullptr))
    Engine::AssetDatabase::CheckSettings(settings, "settings.json", errors);
  return 0;
}
