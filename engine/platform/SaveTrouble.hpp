#pragma once
// One path for "the player's progress cannot be kept": whatever fails to make a save last (a
// full disk, a browser that refuses its storage) reports here, and the player is told once, in
// the game (engine/ui/SaveNotice), while play goes on.
#include <string>

namespace Engine::SaveTrouble {

/// Logs `why` as an error. The first report of a run also arms the player's message.
void Report(const std::string& why);
/// True once anything was reported this run.
bool reported();
/// The message for the player the first time it is asked after a report; empty otherwise.
std::string TakeMessage();
/// What the player is told: where progress cannot be kept, in words for this platform.
std::string MessageText();
/// Forgets the reports (tests).
void Reset();

}  // namespace Engine::SaveTrouble
