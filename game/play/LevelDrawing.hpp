#pragma once
// What a level will draw, rasterised ahead while the your-targets dialog shows.
#include "utility/LevelsManager.hpp"

namespace Swatfall::Game {

class GameManager;

/// The your-targets dialog at once (it pops in from the next frame), then queued and made a few
/// milliseconds a frame while it shows: the rest of the play screen's UI (its dialogs at rest),
/// every creature of the level's paths as its path will place it, with its animation frames and
/// squashed look, and the squash and vanish effects. Nothing without a drawing render system.
void PrepareLevelDrawing(GameManager& gm, const Utility::LevelsManager::Level& level);

}  // namespace Swatfall::Game
