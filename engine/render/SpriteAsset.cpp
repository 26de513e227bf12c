/*
 * Connects sprites to the asset database: a sprite is found by name, loaded from its file and kept
 * in the database's cache. Static initialisation registers the folder's content check and a
 * type-erased loader, both of which go through the same Load.
 */
#include "engine/render/SpriteAsset.hpp"

#include <filesystem>

#include "engine/core/Runtime.hpp"

namespace Engine {

std::shared_ptr<Sprite> AssetTraits<Sprite>::Load(AssetDatabase& db, const std::string& name,
                                                  std::string* error) {
  // Captures `db` and `name` by reference, so this function must not outlive the call to Load.
  std::function<std::shared_ptr<Sprite>(std::string*)> make =
      [&db, &name](std::string* err) -> std::shared_ptr<Sprite> {
    std::filesystem::path file = db.Resolve(kFolder, name, {".svg", ".png"});
    if (file.empty()) {
      if (err) *err = "sprite \"" + name + "\" not found (looked for sprites/" + name + ".svg and .png)";
      return nullptr;
    }
    std::string loadError;
    std::shared_ptr<Sprite> sprite = Sprite::Load(file, &loadError);
    if (!sprite && err) *err = "sprite \"" + name + "\": " + loadError;
    return sprite;
  };
  return db.Cached<Sprite>(kKey, name, make, error);
}

std::string AssetTraits<Sprite>::NameOf(const Sprite& sprite) {
  if (Runtime* rt = Runtime::Current()) {
    // The database is asked first because the stem loses subfolders: a sprite loaded as
    // "ui/button" would come back as just "button".
    std::string name = rt->assets().AssetName(&sprite);
    if (!name.empty()) return name;
  }
  return std::filesystem::path(sprite.name()).stem().string();
}

namespace {
// --check-content loads every sprite of the folder, so a broken file is found before play.
const bool kSpriteKindRegistered = [] {
  AssetDatabase::RegisterAssetKind({AssetTraits<Sprite>::kFolder,
                                    {".svg", ".png"},
                                    [](AssetDatabase& db, const std::string& name, std::string* error) {
                                      auto sprite = AssetTraits<Sprite>::Load(db, name, error);
                                      // Loading alone does not prove the image readable, so it is
                                      // decoded too; a null sprite stops before that call.
                                      return sprite && sprite->Decodes(error);
                                    }});
  // The shared_ptr<void> still destroys the object as a Sprite, since the pointer keeps its
  // original deleter.
  AssetDatabase::RegisterAssetLoader(
      AssetTraits<Sprite>::kFolder, typeid(Sprite),
      [](AssetDatabase& db, const std::string& name, std::string* error) -> std::shared_ptr<void> {
        return AssetTraits<Sprite>::Load(db, name, error);
      });
  return true;
}();
}  // namespace

}  // namespace Engine
