#pragma once
// What differs between running as a program (desktop, phone) and as a browser page. The engine
// asks here instead of assuming a program: a page has no blocking loop, no exit, and files that
// only last once they are copied to the browser's storage.
#include <functional>
#include <string>

namespace Engine::Host {

/// Calls `frame` until it returns false. A program loops here. A page runs `frame` once per
/// animation frame from the browser and this never returns; a page has no end, so a false
/// there only clears the quit request and the next frame comes as usual.
void RunFrames(std::function<bool()> frame);
/// Work to run before every frame of RunFrames (a page's test hooks drive the game this way).
void AddBeforeFrame(std::function<void()> work);

/// Called when the page goes out of sight (a tab switch, the phone's home button) and when it
/// comes back. Programs learn the same from their window events, so only a page calls these.
void SetVisibilityHandlers(std::function<void()> hidden, std::function<void()> shown);

/// After files in the data folder were written: a page copies them to the browser's lasting
/// storage (IndexedDB), so a reload or a closed tab loses nothing. Programs have nothing to do.
void PersistFiles();

/// False in a page: it cannot end itself, so Application::Quit leaves it instead (Leave).
bool canQuit();
/// Leaves the page the way a web game does: back to the page the player came from, or closes
/// the tab when a script opened it; with neither, the page stays. Saves first.
void Leave();

/// False where the program has one thread only (a page): work meant for a helper thread must
/// then run on the caller's.
bool hasThreads();

/// Opens an address (already checked: http or https only) in a new browser tab, with no link
/// back to this page. False when the browser refused (a pop-up blocker).
bool OpenInNewTab(const std::string& url);

}  // namespace Engine::Host
