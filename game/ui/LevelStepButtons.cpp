/*
 * Recomputes both step buttons' interactable flags from the selected level number and the
 * catalogue's locks, keeping no state between calls.
 */
#include "game/ui/LevelStepButtons.hpp"

#include "engine/content/Registry.hpp"
#include "engine/ui/Button.hpp"
#include "utility/LevelsManager.hpp"

namespace Swatfall::Game {

using Utility::LevelsManager;

void LevelStepButtons::Refresh() {
  const LevelsManager* catalogue = LevelsManager::instance.get();
  const int id = LevelsManager::Level::SelectedLevelID;
  const int count = catalogue ? static_cast<int>(catalogue->levels.size()) : 0;
  if (Engine::Button* previous = previousButton.get()) previous->interactable = id >= 2 && id <= count;
  // `id` is 1-based and the vector 0-based, so levels[id] is the following level; `id < count`
  // keeps the last level from indexing past the end. Without a catalogue the count is 0, leaving
  // next enabled and previous disabled.
  if (Engine::Button* next = nextButton.get())
    next->interactable = !(id >= 1 && id < count && catalogue->levels[static_cast<size_t>(id)].isLocked);
}

ENGINE_REGISTER(LevelStepButtons) {
  type.Field("previousButton", &LevelStepButtons::previousButton);
  type.Field("nextButton", &LevelStepButtons::nextButton);
}

}  // namespace Swatfall::Game
