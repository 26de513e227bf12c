/*
 * Turns a clip name into a shared AudioClip and back. Load hands the database's cache a maker that
 * finds the file and loads it, and NameOf asks the current runtime's database which name a clip
 * has. A static initializer registers the folder as an asset kind whose check runs the same Load.
 */
#include "engine/audio/AudioClipAsset.hpp"

#include <filesystem>

#include "engine/core/Runtime.hpp"

namespace Engine {

std::shared_ptr<AudioClip> AssetTraits<AudioClip>::Load(AssetDatabase& db, const std::string& name,
                                                        std::string* error) {
  // Holds db and name by reference, so it must not be kept beyond this call.
  std::function<std::shared_ptr<AudioClip>(std::string*)> make =
      [&db, &name](std::string* err) -> std::shared_ptr<AudioClip> {
    std::filesystem::path file = db.Resolve(kFolder, name, {".json", ".wav", ".ogg"});
    if (file.empty()) {
      if (err)
        *err = "clip \"" + name + "\" not found (looked for audio/" + name +
               ".json, .wav and .ogg inside the content folder)";
      return nullptr;
    }
    std::string loadError;
    std::shared_ptr<AudioClip> clip = AudioClip::Load(file, &loadError);
    if (!clip && err) *err = "clip \"" + name + "\": " + loadError;
    return clip;
  };
  return db.Cached<AudioClip>(kKey, name, make, error);
}

std::string AssetTraits<AudioClip>::NameOf(const AudioClip& clip) {
  // With no current runtime, or a clip its database has no name for, the clip's own name is used.
  if (Runtime* rt = Runtime::Current()) {
    std::string name = rt->assets().AssetName(&clip);
    if (!name.empty()) return name;
  }
  return clip.name();
}

namespace {
// --check-content loads every clip of the folder, so a broken recipe is found before play.
const bool kClipKindRegistered = [] {
  AssetDatabase::RegisterAssetKind({AssetTraits<AudioClip>::kFolder,
                                    {".json", ".wav", ".ogg"},
                                    [](AssetDatabase& db, const std::string& name, std::string* error) {
                                      return AssetTraits<AudioClip>::Load(db, name, error) != nullptr;
                                    }});
  return true;
}();
}  // namespace

}  // namespace Engine
