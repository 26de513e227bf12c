// What the layout check (swatfall --check-layout) needs to know of the game: the screen states
// of each scene (play under way, then each dialog opened the way the game opens it) and which
// dialog the player deals with. Registered from a static initialiser, like the bot, so the
// engine's driver never includes game code.
#include <functional>
#include <map>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/driver/LayoutCheck.hpp"
#include "game/play/GameManager.hpp"
#include "game/play/TargetScore.hpp"
#include "game/ui/Booster.hpp"
#include "game/ui/Dialog.hpp"
#include "game/ui/Levels.hpp"
#include "game/ui/UIEvents.hpp"
#include "game/ui/WinDialog.hpp"
#include "utility/LevelsManager.hpp"

namespace Swatfall::Game {

namespace {

using Engine::LayoutState;
using Engine::Runtime;

UIEvents& Hub() {
  if (!UIEvents::instance) throw std::runtime_error("the scene has no UIEvents hub");
  return *UIEvents::instance;
}

GameManager* Manager() { return GameManager::instance.get(); }

/// Play opens: the targets dialog is tapped away, as a player does.
void OpenPlay(Runtime&) {
  if (GameManager* gm = Manager()) gm->CloseYourTargetDialog();
}

/// Every target full: the level is won and the win dialog opens after its pause.
void WinLevel(Runtime&) {
  GameManager* gm = Manager();
  if (!gm) throw std::runtime_error("the scene has no GameManager");
  for (auto& target : gm->targetsScore)
    if (target) target->value = target->maxValue;
  gm->CheckLevelComplete();
}

void OpenRenewDialog(Runtime& rt) {
  GameManager* gm = Manager();
  auto* booster = rt.FindObjectOfType<Booster>();
  if (!gm || !booster) throw std::runtime_error("the renew dialog needs a GameManager and a booster");
  Hub().ShowRenewBoosterDialog(booster, gm->boosterSprites.empty() ? nullptr : gm->boosterSprites.front());
}

/// The dialogs the hub opens with what they show filled in; any other opens plainly.
const std::map<std::string, std::function<void(Runtime&)>>& Openers() {
  static const std::map<std::string, std::function<void(Runtime&)>> openers = {
      {"NoLivesDialog", [](Runtime&) { Manager()->OnLivesEqualsZero(); }},
      {"NoTimeDialog", [](Runtime&) { Manager()->OnTimeOut(); }},
      {"LeaveConfirmDialog", [](Runtime&) { Hub().ShowLeaveConfirmDialog(); }},
      {"RenewBoosterDialog", OpenRenewDialog},
      {"PlayConfirmDialog", [](Runtime&) { Hub().ShowPlayConfirmDialog(1); }},
      {"LockedDialog", [](Runtime&) { Hub().ShowLockedDialog(); }},
      {"LevelsCompletedDialog", [](Runtime&) { Hub().ShowLevelsCompletedDialog(); }},
      {"ResetGameConfirmDialog", [](Runtime&) { Hub().ShowResetGameConfirmDialog(); }},
      {"ExitConfirmDialog", [](Runtime&) { Hub().ShowExitConfirmDialog(); }},
  };
  return openers;
}

std::function<void(Runtime&)> OpenerOf(const Dialog& dialog) {
  const std::string name = dialog.gameObject().name();
  if (auto it = Openers().find(name); it != Openers().end()) return it->second;
  const std::string path = dialog.gameObject().Path();
  return [path](Runtime& rt) {
    Engine::GameObject* go = rt.FindAny(path);
    Dialog* d = go ? go->GetComponent<Dialog>() : nullptr;
    if (!d) throw std::runtime_error("the dialog \"" + path + "\" is gone");
    if (GameManager* gm = Manager()) gm->Pause();
    d->Show(false);
  };
}

std::vector<LayoutState> StatesOf(Runtime& rt) {
  std::vector<LayoutState> states;
  const bool play = Manager() != nullptr;
  auto state = [&](std::string name, std::function<void(Runtime&)> open) {
    LayoutState s{std::move(name), {}};
    if (play) s.steps.push_back(OpenPlay);
    if (open) s.steps.push_back(std::move(open));
    states.push_back(std::move(s));
  };
  if (play) state("playing", nullptr);
  for (Dialog* dialog : rt.FindObjectsOfType<Dialog>(true))
    if (!dialog->visible) state(dialog->gameObject().name() + " open", OpenerOf(*dialog));
  if (play && rt.FindObjectOfType<WinDialog>(true)) state("WinDialog open", WinLevel);
  return states;
}

/// The open dialog drawn last (on top), else the open win dialog.
const Engine::GameObject* FrontOf(Runtime& rt) {
  const Engine::GameObject* front = nullptr;
  for (Dialog* dialog : rt.FindObjectsOfType<Dialog>())
    if (dialog->visible) front = &dialog->gameObject();
  if (front) return front;
  for (WinDialog* win : rt.FindObjectsOfType<WinDialog>())
    if (win->visible) return &win->gameObject();
  return nullptr;
}

/// Each scene is met as on a fresh start, whatever the states checked before left behind: the
/// level list glides to the last level reached, and a play screen plays the first level.
void EnterScene(Runtime&, const std::string& scene) {
  Utility::LevelsManager::Level::SelectedLevelID = scene == "Game" ? 1 : 0;
  Levels::lerpToLastReached = true;
  Levels::levelsCompleted = false;
}

struct Registrar {
  Registrar() {
    Engine::LayoutCheck::AddSceneEntry(EnterScene);
    Engine::LayoutCheck::AddStateSource(StatesOf);
    Engine::LayoutCheck::SetFrontFinder(FrontOf);
  }
};

const Registrar registrar;

}  // namespace

}  // namespace Swatfall::Game
