#pragma once
// The app's seams to the engine's modules, one function per module, so the app never needs to
// know how a module builds its system. A module not yet in the build adds nothing: each function
// is guarded by the presence of the module's header.
#include <string>

namespace Engine {

class App;

namespace AppModules {

// In the order the systems run each frame.
void AddUiInput(App& app);
void AddPhysics(App& app);
void AddAnimation(App& app);
void AddAudio(App& app);
void AddHouseAds(App& app);
/// Windowed: draws into the app's window every frame; false with `error` if it cannot.
/// Headless: a software target of the screen size that draws only for screenshots; if that
/// cannot be made the run goes on without pictures (a warning says why).
bool AddRender(App& app, std::string* error);

/// Through the render system; false with `error` when there is none or it fails.
bool SaveScreenshot(App& app, const std::string& file, std::string* error);
/// Holds or resumes every sound (the app going to and from the background).
void PauseAudio(App& app, bool paused);

}  // namespace AppModules

}  // namespace Engine
