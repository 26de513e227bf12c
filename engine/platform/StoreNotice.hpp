#pragma once
// Telling the player that their progress is not being kept (the disk is full, the data folder
// cannot be locked or written, the browser's storage refused it): once a run, in the game, on
// top of whatever shows. The log says it every time; that is the caller's line to write. The
// platform only reports; the app decides how the game shows it.
#include <functional>
#include <string>

namespace Engine::StoreNotice {

/// The player-facing text for a store that cannot keep progress, for `reason`.
std::string MessageFor(const std::string& reason);

/// Shows MessageFor(reason) in the game, the first time in this run only.
void Report(const std::string& reason);
/// True once something was reported in this run.
bool reported();

/// How the game shows the message; a report made before one is set is shown when it is. Null
/// stops showing (the game is going away).
using Display = std::function<void(const std::string& message)>;
void SetDisplay(Display display);

/// For tests: forgets what was reported.
void ResetForTest();

}  // namespace Engine::StoreNotice
