#pragma once
// What a content file is read against: its name, the asset database, the list that collects its
// faults, and the references that wait for the whole tree to exist. No JSON here, so that
// component files can write their content rules without the parser.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/content/ContentError.hpp"

namespace Engine {

class Object;
class GameObject;
class AssetDatabase;

/// Where a reference is resolved: the objects of the scene or template being loaded.
class LoadContext {
 public:
  LoadContext(std::string file, AssetDatabase* assets, ContentErrors* errors)
      : file_(std::move(file)), assets_(assets), errors_(errors) {}

  const std::string& file() const { return file_; }
  AssetDatabase* assets() const { return assets_; }
  void Error(const std::string& pointer, std::string message) {
    if (errors_) errors_->push_back({file_, pointer, std::move(message)});
  }
  /// The faults of a template this file uses, each kept once.
  void AddTemplateErrors(const ContentErrors& errors) {
    if (errors_) AddUnique(*errors_, errors);
  }
  size_t errorCount() const { return errors_ ? errors_->size() : 0; }

  /// Runs `resolve` with the object at `path` once the whole tree exists.
  void DeferRef(std::string path, std::string pointer, std::function<void(GameObject*)> resolve) {
    deferred_.push_back({std::move(path), std::move(pointer), std::move(resolve)});
  }
  /// Resolves every deferred reference against `find`; unknown paths are errors. Then runs the
  /// checks queued by AfterResolve, in order.
  void ResolveDeferred(const std::function<GameObject*(const std::string&)>& find);
  /// Objects a broken template would have placed at the root: references into them are not
  /// reported again, the template's own faults stand for them.
  void NotPlaced(std::vector<std::string> names) {
    for (auto& n : names) notPlaced_.push_back(std::move(n));
  }
  /// Runs `check` once every reference of the tree being loaded is resolved.
  void AfterResolve(std::function<void(LoadContext&)> check) { checks_.push_back(std::move(check)); }

  // The rest of the scene a template instance is being placed in, for the error texts.
  std::string objectLabel;

 private:
  struct Deferred {
    std::string path;
    std::string pointer;
    std::function<void(GameObject*)> resolve;
  };
  std::string file_;
  AssetDatabase* assets_;
  ContentErrors* errors_;
  std::vector<Deferred> deferred_;
  std::vector<std::string> notPlaced_;
  std::vector<std::function<void(LoadContext&)>> checks_;
};

/// Source object -> its copy, for re-pointing references inside a copied tree.
using CloneMap = std::unordered_map<const Object*, Object*>;

/// `pointer` extended by one object key, escaped as JSON pointers require ("~" and "/").
std::string PointerChild(const std::string& pointer, std::string_view key);

}  // namespace Engine
