#include "game/ui/EscapeEvent.hpp"

#include "engine/content/Registry.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/platform/Input.hpp"
#include "game/play/GameManager.hpp"
#include "game/ui/Dialog.hpp"

namespace Swatfall::Game {

void EscapeEvent::Update() {
  if (runtime().input().GetBackKeyDown()) OnEscapeClick();
}

void EscapeEvent::OnEscapeClick() {
  if (!HideVisibleDialogs()) escapeEvent.Invoke();
}

bool EscapeEvent::HideVisibleDialogs() {
  std::vector<Dialog*> dialogs = runtime().FindObjectsOfType<Dialog>();
  if (dialogs.empty()) return false;
  bool hidden = false;
  std::vector<Engine::Ref<Dialog>> refs(dialogs.begin(), dialogs.end());
  for (auto& ref : refs) {
    Dialog* d = ref.get();
    if (!d || !d->visible) continue;
    const std::string& n = d->name();
    // The play screen's own pause dialog plays on too: hiding it alone would leave play
    // paused with nothing on screen to resume it.
    if (n == "RenewBoosterDialog" || n == "LeaveConfirmDialog" || n == "PauseDialog") {
      GameManager::instance->Resume();
      d->Hide(true);
      hidden = true;
    } else if (n == "NoLivesDialog" || n == "NoTimeDialog") {
      return true;  // stays open; the rest are not looked at
    } else {
      d->Hide(true);
      hidden = true;
    }
  }
  return hidden;
}

ENGINE_REGISTER(EscapeEvent) {
  type.Field("escapeEvent", &EscapeEvent::escapeEvent);
  type.Method("OnEscapeClick", &EscapeEvent::OnEscapeClick);
}

}  // namespace Swatfall::Game
