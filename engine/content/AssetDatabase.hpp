#pragma once
// Authored content of one content folder: scenes (scenes/NAME.json), object templates
// (templates/NAME.json, NAME may contain '/'), the settings (settings.json) and the assets
// the other modules register (sprites, clips, animation controllers). Everything is loaded
// on first use and kept.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/content/ContentError.hpp"
#include "engine/content/JsonFwd.hpp"
#include "engine/content/LoadContext.hpp"

namespace Engine {

class Runtime;
class GameObject;

class AssetDatabase {
 public:
  AssetDatabase(Runtime& runtime, std::filesystem::path root);
  ~AssetDatabase();

  const std::filesystem::path& root() const { return root_; }
  bool SceneExists(std::string_view name) const;
  std::vector<std::string> SceneNames() const;

  /// Builds the scene's objects, detached and not yet awake. Errors name file and pointer.
  std::vector<std::unique_ptr<GameObject>> BuildScene(std::string_view name, ContentErrors& errors);
  /// The template's root object (never active); null with `error` set when it is broken.
  GameObject* Template(const std::string& name, std::string* error);
  /// Same, for a file being loaded: a broken template adds its own faults (its file and
  /// pointers) to `ctx` once, however often it is used; a missing one is a fault at `pointer`.
  GameObject* Template(const std::string& name, LoadContext& ctx, const std::string& pointer);
  /// Name under which a template root was loaded; empty for other objects.
  std::string TemplateName(const GameObject* root) const;

  /// Whether loads apply every content rule, the ones about whole levels included (the game and
  /// the checker do); off, a partial scene (a test's level filled in by code) still loads.
  void SetFullChecks(bool on) { fullChecks_ = on; }
  bool fullChecks() const { return fullChecks_; }
  /// Whether a fault that costs the game only one of its parts (a level that cannot be played)
  /// is a content error too. The checker says so (CheckAll sets it); the game loads the rest
  /// and refuses that part alone when it is asked for.
  void SetCheckerMode(bool on) { checkerMode_ = on; }
  bool checkerMode() const { return checkerMode_; }

  /// Forgets every template, asset and setting read so far, so their next use reads the files
  /// again (the game watching its content). The templates forgotten stay alive until the next
  /// call, for the objects copied from them that are still about until the scene is replaced.
  void Reload();

  /// settings.json (an empty object when there is none).
  const json& settings();
  /// The text under `key` in settings.json; empty when there is none, it is not a text or it
  /// is empty (callers say which setting is missing).
  std::string SettingText(std::string_view key);

  /// Resolves `name` inside `folder` with one of `extensions`; refuses names that leave the
  /// content folder. Empty when there is no such file.
  std::filesystem::path Resolve(std::string_view folder, std::string_view name,
                                std::initializer_list<const char*> extensions) const;

  /// Asset cache shared by every asset kind: `make` runs once per (kind, name).
  template <class T>
  std::shared_ptr<T> Cached(const std::string& kind, const std::string& name,
                            const std::function<std::shared_ptr<T>(std::string*)>& make, std::string* error) {
    std::string key = kind + ":" + name;
    if (auto it = cache_.find(key); it != cache_.end()) return std::static_pointer_cast<T>(it->second);
    std::shared_ptr<T> a = make(error);
    if (a) {
      cache_[key] = a;
      names_[a.get()] = name;
    }
    return a;
  }
  std::string AssetName(const void* asset) const {
    auto it = names_.find(asset);
    return it == names_.end() ? std::string() : it->second;
  }

  /// Asset kinds tell the database how to check every file of their folder.
  struct AssetKind {
    std::string folder;
    std::vector<std::string> extensions;
    std::function<bool(AssetDatabase&, const std::string& name, std::string* error)> check;
  };
  static void RegisterAssetKind(AssetKind kind);
  /// How code that cannot name an asset type (the animator) loads assets of `folder` through the
  /// cache: `load` returns one of `type`.
  using AssetLoader =
      std::function<std::shared_ptr<void>(AssetDatabase&, const std::string& name, std::string* error)>;
  static void RegisterAssetLoader(std::string folder, std::type_index type, AssetLoader load);
  /// The asset `name` of the kind kept in `folder` (cached), and its type in `*type`; null with
  /// `*error` when it cannot be loaded or no kind of that folder can load.
  std::shared_ptr<void> LoadAsset(std::string_view folder, const std::string& name, std::type_index* type,
                                  std::string* error);
  /// The rules of settings.json (an object; every "...URL" an http or https address).
  static void CheckSettings(const json& settings, const std::string& file, ContentErrors& errors);
  /// Loads every scene, template, settings file and asset; returns all faults found.
  ContentErrors CheckAll();

  /// Reads a JSON file with comments allowed; parse errors name line and column.
  static bool ReadJson(const std::filesystem::path& file, json& out, std::string* error);
  std::string RelativeName(const std::filesystem::path& p) const;

 private:
  struct ObjectBuild;
  std::unique_ptr<GameObject> BuildObject(const json& j, LoadContext& ctx, const std::string& p, int depth);
  /// A scene's {"template": ..., "unpack": true, "overrides": ...}: the instance's children
  /// become roots of the scene, in order (the objects every scene shares).
  void BuildUnpacked(const json& j, LoadContext& ctx, const std::string& p,
                     std::vector<std::unique_ptr<GameObject>>& roots);
  /// The names of a template's children as written, read even when the template is broken.
  std::vector<std::string> ChildNames(const json& templateName) const;
  void ReadObjectBody(GameObject& go, const json& j, LoadContext& ctx, const std::string& p, int depth,
                      bool isInstance);
  void ReadTransform(GameObject& go, const json& j, LoadContext& ctx, const std::string& p);
  void ReadComponent(GameObject& go, const json& j, LoadContext& ctx, const std::string& p);
  void ApplyOverrides(GameObject& go, const json& j, LoadContext& ctx, const std::string& p);
  /// Calls `visit(file, name)` for every regular file of `folder` (recursively) with one of
  /// `extensions`; what cannot be read (a link loop, a dangling link) is a fault of its own.
  void ForEachFile(const std::string& folder, const std::vector<std::string>& extensions,
                   ContentErrors& errors,
                   const std::function<void(const std::filesystem::path&, const std::string&)>& visit);

  // What the file being built has spent of its budgets, and the depth its root sits at when it
  // is a template loaded from inside another file.
  struct BuildBudget {
    int depthBase = 0;
    int objects = 0;
    int deepest = 0;  // below the file's root
    bool overspent = false;
  };
  struct TemplateSize {
    int objects = 0;
    int depth = 0;
  };
  /// Counts `objects` more, reaching `deepest` below the file's root; false (and a fault at `p`,
  /// `through` naming the template responsible) when that breaks a budget.
  bool Spend(int objects, int deepest, LoadContext& ctx, const std::string& p, const std::string& through);

  Runtime& runtime_;
  BuildBudget budget_;
  int nextTemplateBase_ = 0;  // depth of the instance whose template is about to load
  std::unordered_map<const GameObject*, TemplateSize> templateSizes_;
  std::filesystem::path root_;
  std::map<std::string, std::unique_ptr<GameObject>> templates_;
  GameObject* LoadTemplate(const std::string& name, std::string* missing);
  std::map<std::string, ContentErrors> brokenTemplates_;
  std::vector<std::string> loadingTemplates_;
  std::unordered_map<std::string, std::shared_ptr<void>> cache_;
  std::unordered_map<const void*, std::string> names_;
  std::vector<std::unique_ptr<GameObject>> retired_;
  std::unique_ptr<json> settings_;  // loaded on first use
  std::unique_ptr<json> retiredSettings_;
  bool fullChecks_ = false;
  bool checkerMode_ = false;
};

}  // namespace Engine
