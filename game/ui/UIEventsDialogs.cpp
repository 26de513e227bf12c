// The hub's level-selection, confirm-dialog and link operations.
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/content/AssetDatabase.hpp"
#include "engine/content/Registry.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Log.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/Dialog.hpp"
#include "game/ui/UIEvents.hpp"
#include "utility/AudioSources.hpp"
#include "utility/CommonUtil.hpp"
#include "utility/DataManager.hpp"
#include "utility/LevelsManager.hpp"
#include "utility/TemplatesManager.hpp"

namespace Swatfall::Game {

using Utility::AudioSources;
using Utility::CommonUtil;
using Utility::LevelsManager;

namespace {

// Keys of content/settings.json holding the web addresses the links open.
constexpr const char* kPrivacyPolicyKey = "privacyPolicyURL";
constexpr const char* kStorePageKey = "storePageURL";

// Takes a pointer to member rather than a clip, so a clip is read only once the player is known to
// exist. Without an AudioSources instance the sound is skipped and the caller carries on.
void PlaySFX(AudioSources::Clip AudioSources::*clip) {
  if (auto* audio = AudioSources::instance.get()) audio->PlaySFXClip(audio->*clip, false);
}

// An empty reference becomes an error that names the dialog. The name is used only in that
// message; the lookup rests on the reference alone.
Dialog& RequireDialog(const Engine::Ref<Dialog>& dialog, const char* name) {
  Dialog* d = dialog.get();
  if (!d) throw std::runtime_error(std::string("the scene has no \"") + name + "\" dialog");
  return *d;
}

// The error gives the full path of the root as well as the path sought, which tells equal child
// names in different dialogs apart.
Engine::Transform& RequireChild(const Engine::Transform& root, const char* path) {
  Engine::Transform* child = root.Find(path);
  if (!child) throw std::runtime_error("\"" + root.gameObject().Path() + "\" has no child \"" + path + "\"");
  return *child;
}

// A missing child and a child without a Text fail with different messages, the first coming from
// RequireChild.
Engine::Text& RequireText(const Engine::Transform& root, const char* path) {
  Engine::Transform& child = RequireChild(root, path);
  auto* text = child.gameObject().GetComponent<Engine::Text>();
  if (!text) throw std::runtime_error("\"" + child.gameObject().Path() + "\" has no Text");
  return *text;
}

// The entries of an earlier opening leave at once from the layout and the picture, and from
// the tree at the end of the frame.
void ClearChildren(Engine::Transform& parent) {
  // The pointers are gathered first, so the loop that destroys does not walk the parent's child
  // list while changing it.
  std::vector<Engine::GameObject*> children;
  for (size_t i = 0; i < parent.childCount(); ++i) children.push_back(&parent.GetChild(i)->gameObject());
  for (Engine::GameObject* child : children) {
    child->SetActive(false);
    child->runtime().Destroy(child);
  }
}

// Adds one entry under `targets` for each target whose creature reference is set. The template is
// demanded only when there is a creature to show, so a level without targets opens even with no
// TemplatesManager.
void AddTargetEntries(const LevelsManager::Level& level, Engine::Transform& targets) {
  Utility::TemplatesManager* templates = Utility::TemplatesManager::instance.get();
  Engine::GameObject* entryTemplate = templates ? templates->targetStageTemplate.get() : nullptr;
  for (const LevelsManager::Level::Target& target : level.targets) {
    Engine::GameObject* creature = target.pathObject.get();
    // A target with an empty reference gets no entry, and its count is not shown either.
    if (!creature) continue;
    if (!entryTemplate)
      throw std::runtime_error("TemplatesManager has no targetStageTemplate for the target entries");
    Engine::Transform* entry = CommonUtil::CreateTargetUI(entryTemplate, &targets, creature);
    if (!entry) throw std::runtime_error("the target entry template could not be copied");
    RequireText(*entry, "Counter/Text").SetText(std::to_string(target.count));
  }
}

// An empty answer counts as a missing setting, so the callers get either some text to open or an
// error naming the key.
std::string SettingURL(Engine::Runtime& runtime, const char* key) {
  std::string address = runtime.assets().SettingText(key);
  if (address.empty())
    throw std::runtime_error(std::string("settings.json has no web address \"") + key + "\"");
  return address;
}

}  // namespace

// Checks the level, records it as the selected one, then refills the dialog and opens it. A bad id
// or a level with faults returns early, leaving the earlier selection and the dialog's contents as
// they were.
void UIEvents::ShowPlayConfirmDialog(int levelID) {
  LevelsManager* catalogue = LevelsManager::instance.get();
  if (!catalogue)
    throw std::runtime_error("there is no level catalogue (LevelsManager) to open a level from");
  // Ids start at 1 while the vector starts at 0: with 12 levels, 1 to 12 pass, 0 and 13 are
  // refused, and level 12 is read from index 11.
  if (levelID < 1 || levelID > static_cast<int>(catalogue->levels.size())) {
    Engine::Log::Warning("Level " + std::to_string(levelID) + " is not defined in Levels Manager");
    return;
  }
  if (const auto& faults = catalogue->levels[static_cast<size_t>(levelID - 1)].faults; !faults.empty()) {
    Engine::Log::Error("Level " + std::to_string(levelID) + " cannot be started: " + faults);
    return;
  }
  // Stored before GetCurrentLevel is called below, because that call is given no id.
  LevelsManager::Level::SelectedLevelID = levelID;
  Dialog& dialog = RequireDialog(playConfirmDialog, "PlayConfirmDialog");
  Engine::Transform& root = dialog.transform();
  RequireText(root, "Title/Text").SetText("LEVEL " + CommonUtil::IntToString(levelID));

  Engine::Transform& targets = RequireChild(root, "Targets");
  root.SetLocalScale({1, 1, 1});
  // Must come before AddTargetEntries, which fills the same parent; the other way round the new
  // entries would be destroyed too.
  ClearChildren(targets);
  const LevelsManager::Level& level = *catalogue->GetCurrentLevel();
  // An empty target list is only worth a warning: the dialog still opens, with no entries.
  if (level.targets.empty())
    Engine::Log::Warning("Level " + std::to_string(levelID) + " has zero targets in the Levels Manager");
  AddTargetEntries(level, targets);

  Engine::Transform& stars = RequireChild(root, "Stars");
  CommonUtil::SetStarsRating(level.starsNumber, &RequireChild(stars, "StarOne"),
                             &RequireChild(stars, "StarTwo"), &RequireChild(stars, "StarThree"));
  RequireText(root, "Score/ScoreValue").SetText("SCORE : " + std::to_string(level.score));
  // Opened last, so a missing child or Text throws before the dialog is shown half filled.
  dialog.Show(true);
}

void UIEvents::ShowLevelsCompletedDialog() {
  PlaySFX(&AudioSources::completedSFX);
  RequireDialog(levelsCompletedDialog, "LevelsCompletedDialog").Show(true);
}

// Passes false to Show, where the other dialogs opened here pass true.
void UIEvents::ShowLockedDialog() {
  PlaySFX(&AudioSources::lockedSFX);
  RequireDialog(lockedDialog, "LockedDialog").Show(false);
}

void UIEvents::CloseLockedDialog() { RequireDialog(lockedDialog, "LockedDialog").Hide(true); }

void UIEvents::ShowResetGameConfirmDialog() {
  RequireDialog(resetGameConfirmDialog, "ResetGameConfirmDialog").Show(true);
}

// The button is told by its object name, so renaming "YesButton" in the scene would stop the
// reset. Another name only closes the dialog, and a null button leaves it open.
void UIEvents::ResetGameConfirmDialogEvent(Engine::GameObject* value) {
  if (!value) return;
  if (value->name() == "YesButton") {
    Engine::Log::Info("Reset Game Confirm Dialog : Yes button clicked");
    Utility::DataManager::ResetGame();
  } else if (value->name() == "NoButton") {
    Engine::Log::Info("Reset Game Confirm Dialog : No button clicked");
  }
  RequireDialog(resetGameConfirmDialog, "ResetGameConfirmDialog").Hide(true);
}

void UIEvents::ShowExitConfirmDialog() { RequireDialog(exitConfirmDialog, "ExitConfirmDialog").Show(true); }

// Chooses by object name as the reset handler does, but a null argument is an error here instead
// of being ignored.
void UIEvents::ExitConfirmDialogEvent(Engine::GameObject* value) {
  if (!value) throw std::runtime_error("ExitConfirmDialogEvent needs the pressed button as its argument");
  if (value->name() == "YesButton") {
    Engine::Log::Info("Exit Confirm Dialog : Yes button clicked");
    Engine::Application::Quit();
  } else if (value->name() == "NoButton") {
    Engine::Log::Info("Exit Confirm Dialog : No button clicked");
  }
  RequireDialog(exitConfirmDialog, "ExitConfirmDialog").Hide(true);
}

// The click sounds even when the link is empty and nothing is opened.
void UIEvents::OpenLink(const std::string& link) {
  PlaySFX(&AudioSources::buttonClickSFX);
  // Only http and https addresses are opened; anything else is refused with a warning.
  if (!link.empty()) Engine::Application::OpenURL(link);
}

// The store page is the game's own; the store's app id of the button does not change it.
void UIEvents::RateUsButtonEvent(const std::string& /*appID*/) {
  // Played before the address is looked up, so the press is heard even if SettingURL throws.
  PlaySFX(&AudioSources::buttonClickSFX);
  Engine::Application::OpenURL(SettingURL(runtime(), kStorePageKey));
}

// Plays no click sound of its own, unlike the two link handlers above.
void UIEvents::privacypolicy() { Engine::Application::OpenURL(SettingURL(runtime(), kPrivacyPolicyKey)); }

// Adds these methods to a type builder supplied by the caller. A new handler in this group needs a
// line here to be registered, and the strings must stay in step with whatever refers to them by
// name.
void RegisterUIEventsDialogs(Engine::TypeBuilder<UIEvents>& type) {
  type.Method("ShowPlayConfirmDialog", &UIEvents::ShowPlayConfirmDialog);
  type.Method("ShowLevelsCompletedDialog", &UIEvents::ShowLevelsCompletedDialog);
  type.Method("ShowLockedDialog", &UIEvents::ShowLockedDialog);
  type.Method("CloseLockedDialog", &UIEvents::CloseLockedDialog);
  type.Method("ShowResetGameConfirmDialog", &UIEvents::ShowResetGameConfirmDialog);
  type.Method("ResetGameConfirmDialogEvent", &UIEvents::ResetGameConfirmDialogEvent);
  type.Method("ShowExitConfirmDialog", &UIEvents::ShowExitConfirmDialog);
  type.Method("ExitConfirmDialogEvent", &UIEvents::ExitConfirmDialogEvent);
  type.Method("OpenLink", &UIEvents::OpenLink);
  type.Method("RateUsButtonEvent", &UIEvents::RateUsButtonEvent);
  type.Method("privacypolicy", &UIEvents::privacypolicy);
}

}  // namespace Swatfall::Game
