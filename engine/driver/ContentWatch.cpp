/*
 * Reloads game content while the game runs. Poll takes the changed paths from the watcher, drops
 * those that are not content, and hands the rest to Apply, which checks the content in a throwaway
 * Runtime. Faults are logged and shown on an overlay while the running game keeps its loaded
 * assets; a check without faults hides the overlay, and Reload reads the assets and the active
 * scene again. faults_ holds the last failed check until one passes, and the overlay is kept
 * between faults.
 */
#include "engine/driver/ContentWatch.hpp"

#include <algorithm>

#include "engine/content/AssetDatabase.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Scene.hpp"
#include "engine/platform/FileWatcher.hpp"
#include "engine/platform/Log.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

namespace Engine {

namespace {
constexpr const char* kOverlayName = "ContentFaults";
constexpr int kOverlayOrder = 32000;  // over every canvas of the game
constexpr int kOverlayFontSize = 30;
const Color kOverlayShade{0.08f, 0.02f, 0.06f, 0.86f};
const Color kOverlayInk{1.0f, 0.86f, 0.82f, 1.0f};

std::string Listed(const std::vector<std::string>& files) {
  std::string out;
  for (size_t i = 0; i < files.size(); ++i) out += (i ? ", \"" : "\"") + files[i] + "\"";
  return out;
}

// The cast is unchecked: use it only on objects made with a RectTransform, as the ones in
// MakeOverlay are.
RectTransform& RectOf(GameObject& go) { return static_cast<RectTransform&>(go.transform()); }
}  // namespace

// "notes.md" does not count, nor does a dot file such as ".cache", whose extension std::filesystem
// takes as empty.
bool IsContentFile(const std::string& relativePath) {
  const std::string ext = std::filesystem::path(relativePath).extension().string();
  // Tools write a temporary file without an extension and move it over the real one.
  return !ext.empty() && ext != ".md" && ext != ".txt" && !IsEditorLeftover(relativePath);
}

ContentWatch::ContentWatch(Runtime& runtime, std::filesystem::path content,
                           std::unique_ptr<FileWatcher> watcher)
    : runtime_(runtime), content_(std::move(content)), watcher_(std::move(watcher)) {}

// Defined here, where FileWatcher is a complete type, as destroying the unique_ptr requires.
ContentWatch::~ContentWatch() = default;

void ContentWatch::Poll() {
  if (!watcher_) return;
  std::vector<std::string> changed = watcher_->Changes();
  changed.erase(
      std::remove_if(changed.begin(), changed.end(), [](const std::string& f) { return !IsContentFile(f); }),
      changed.end());
  if (!changed.empty()) Apply(changed);
}

void ContentWatch::Apply(const std::vector<std::string>& changed) {
  ContentErrors errors;
  {
    // The probe reads the content apart from the live runtime, so a half-edited file does not
    // reach the game. The braces end its life before anything is reloaded.
    Runtime probe(content_);
    errors = probe.assets().CheckAll();
  }
  if (!errors.empty()) {
    faults_ = std::move(errors);
    Log::Error("content: " + Listed(changed) + " changed, and the content has " +
               std::to_string(faults_.size()) + " fault" + (faults_.size() == 1 ? "" : "s") +
               "; the game goes on with what it had");
    for (const ContentError& e : faults_)
      Log::Error("content: " + (e.file.empty() ? e.message : e.ToString()));
    ShowFaults();
    return;
  }
  if (!faults_.empty()) Log::Info("content: the faults are fixed");
  faults_.clear();
  HideFaults();
  Reload(changed);
}

void ContentWatch::Reload(const std::vector<std::string>& changed) {
  // A copy, because loading replaces the scene that the name comes from.
  const std::string scene = runtime_.activeScene().name();
  // The order matters: assets first, so that everything made later reads the new files; then the
  // kept objects go, so that the loaded scene can make them again.
  runtime_.assets().Reload();
  const bool templates = std::any_of(changed.begin(), changed.end(), [](const std::string& f) {
    // rfind with position 0 is a prefix test: "templates/a.json" matches,
    // "scenes/templates/a.json" does not.
    return f.rfind("templates/", 0) == 0 || f == "settings.json";
  });
  if (templates) RemakeSingleObjects();
  if (!runtime_.LoadSceneNow(scene)) {
    Log::Error("content: scene \"" + scene + "\" could not be loaded again (see above)");
    return;
  }
  Log::Info("content: " + Listed(changed) + " changed; scene \"" + scene + "\" loaded again");
}

// The objects kept across scene loads were made from the old templates: the next scene's
// SingletonManager makes them again from the new ones.
void ContentWatch::RemakeSingleObjects() {
  // Gathered first, since destroying a root changes the list being walked. The overlay also lives
  // in the persistent scene and is left out, or it would be destroyed too.
  std::vector<GameObject*> roots;
  for (const auto& root : runtime_.persistentScene().roots())
    if (root.get() != overlay_.get()) roots.push_back(root.get());
  for (GameObject* root : roots) runtime_.DestroyImmediate(root);
}

void ContentWatch::ShowFaults() {
  if (!overlay_) MakeOverlay();
  std::string text = "CONTENT FAULTS: the game goes on with the last good content\n";
  for (size_t i = 0; i < faults_.size() && i < kFaultsShown; ++i) {
    const ContentError& e = faults_[i];
    text += "\n" + (e.file.empty() ? e.message : e.ToString());
  }
  // The test also keeps the unsigned subtraction from wrapping.
  if (faults_.size() > kFaultsShown)
    text += "\n\n... and " + std::to_string(faults_.size() - kFaultsShown) + " more in the log";
  if (overlayText_) overlayText_->SetText(text);
  overlay_->SetActive(true);
}

void ContentWatch::HideFaults() {
  if (overlay_) overlay_->SetActive(false);
}

std::string ContentWatch::overlayText() const {
  if (!overlay_ || !overlay_->activeSelf() || !overlayText_) return {};
  return overlayText_->text();
}

// A canvas of its own over everything, in the persistent scene, so scene loads keep it.
void ContentWatch::MakeOverlay() {
  GameObject& root = runtime_.CreateObject(kOverlayName, nullptr, true);
  auto& canvas = root.AddComponent<Canvas>();
  canvas.SetSortingLayerName("UI");
  canvas.sortingOrder = kOverlayOrder;

  GameObject& panel = runtime_.CreateObject("Panel", &root, true);
  // Full width and 0.45 to 1 of the height, so 55 percent of the canvas is covered and the rest of
  // the game stays in view.
  RectOf(panel).SetAnchorMin({0.0f, 0.45f});
  RectOf(panel).SetAnchorMax({1.0f, 1.0f});
  RectOf(panel).SetSizeDelta({0.0f, 0.0f});
  RectOf(panel).SetAnchoredPosition({0.0f, 0.0f});
  auto& shade = panel.AddComponent<Image>();
  shade.color = kOverlayShade;
  // Neither shade nor text is a raycast target, so the overlay does not take the pointer from the
  // game below.
  shade.raycastTarget = false;

  GameObject& label = runtime_.CreateObject("Text", &panel, true);
  RectOf(label).SetAnchorMin({0.0f, 0.0f});
  RectOf(label).SetAnchorMax({1.0f, 1.0f});
  RectOf(label).SetSizeDelta({-60.0f, -60.0f});
  RectOf(label).SetAnchoredPosition({0.0f, 0.0f});
  auto& text = label.AddComponent<Text>();
  text.fontSize = kOverlayFontSize;
  text.color = kOverlayInk;
  text.raycastTarget = false;

  runtime_.DontDestroyOnLoad(root);
  overlay_ = Ref<GameObject>(&root);
  overlayText_ = Ref<Text>(&text);
}

}  // namespace Engine
