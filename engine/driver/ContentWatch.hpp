#pragma once
// swatfall --watch: the designer's loop. Whenever a file of the content folder changes, the whole
// folder is checked as --check-content does. Good content replaces what the game had read: the
// scene on screen loads again from the files, and after a template changed the persistent single
// objects are made again from theirs (the player's progress lives in the store and stays).
// Broken content changes nothing in the running game: its faults, each with file and JSON
// pointer, go to the log and over the game in an overlay, until a later change fixes them.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/ContentError.hpp"
#include "engine/core/Object.hpp"

namespace Engine {

class FileWatcher;
class GameObject;
class Runtime;
class Text;

class ContentWatch {
 public:
  /// Faults listed in the overlay; the log has them all.
  static constexpr size_t kFaultsShown = 8;

  ContentWatch(Runtime& runtime, std::filesystem::path content, std::unique_ptr<FileWatcher> watcher);
  ~ContentWatch();
  ContentWatch(const ContentWatch&) = delete;
  ContentWatch& operator=(const ContentWatch&) = delete;

  /// Looks for changes and acts on them; call between frames.
  void Poll();
  /// Checks the folder and reloads or shows the faults, as after a change of `changed`.
  void Apply(const std::vector<std::string>& changed);

  /// The faults of the last check; empty when the content is good.
  const ContentErrors& faults() const { return faults_; }
  /// The overlay's text; empty while it is hidden.
  std::string overlayText() const;

 private:
  void Reload(const std::vector<std::string>& changed);
  void RemakeSingleObjects();
  void ShowFaults();
  void HideFaults();
  void MakeOverlay();

  Runtime& runtime_;
  std::filesystem::path content_;
  std::unique_ptr<FileWatcher> watcher_;
  ContentErrors faults_;
  Ref<GameObject> overlay_;
  Ref<Text> overlayText_;
};

/// Whether a changed file is content the game reads (not a note such as a README).
bool IsContentFile(const std::string& relativePath);

}  // namespace Engine
