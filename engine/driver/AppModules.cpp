// Each function below adds one module's system to the app's runtime.
#include "engine/driver/AppModules.hpp"

#include "engine/anim/AnimationSystem.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/driver/App.hpp"
#include "engine/driver/StartReport.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Window.hpp"
#include "engine/render/backend/Graphics.hpp"
#include "engine/ui/HouseAds.hpp"
#include "engine/ui/UiInputSystem.hpp"

namespace Engine::AppModules {

// The qualified name reaches the engine's own function rather than this wrapper of the same name.
void AddHouseAds(App& app) { Engine::AddHouseAds(app.runtime()); }

void AddUiInput(App& app) { UiInputSystem::Install(app.runtime()); }

void AddPhysics(App& app) { app.runtime().AddSystem(std::make_unique<PhysicsSystem>(app.runtime())); }

void AddAnimation(App& app) { AnimationSystem::Ensure(app.runtime()); }

void AddAudio(App& app) { app.runtime().AddSystem(std::make_unique<AudioSystem>()); }

bool AddRender(App& app, std::string* error) {
  Runtime& rt = app.runtime();
  if (Window* w = app.window()) {
    auto graphics = Graphics::CreateForWindow(w->sdlWindow(), true, error);
    if (!graphics) return false;
    // The window gets a plain pointer while ownership moves into the render system, so this must
    // come before the std::move empties `graphics`. App's destructor detaches the pointer again
    // before it destroys the runtime.
    w->AttachGraphics(graphics.get());
    auto rs = std::make_unique<RenderSystem>(rt, std::move(graphics));
    // Sounds the cache lacks are made once the first picture is up, not while it is being made.
    AudioClip::HoldSyntheses();
    // Lifts the hold set above. Without it the held sounds would wait until App's destructor,
    // which releases them too.
    rs->SetPresentObserver([] {
      StartReport::AfterDrawnFrame();
      AudioClip::ReleaseSyntheses();
    });
    rt.AddSystem(std::move(rs));
    return true;
  }
  // The reason stays in a local string because a headless run returns true either way, and `error`
  // is only reported after false.
  std::string why;
  auto rs = RenderSystem::CreateHeadless(rt, app.options().width, app.options().height, &why);
  if (rs)
    rt.AddSystem(std::move(rs));
  else
    Log::Warning("No headless renderer, so no screenshots: " + why);
  return true;
}

bool SaveScreenshot(App& app, const std::string& file, std::string* error) {
  // The renderer fills `error` itself here. The branch below covers a headless run whose renderer
  // could not be made, and accepts a null `error`.
  if (auto* rs = app.runtime().GetSystem<RenderSystem>()) return rs->SaveScreenshot(file, error);
  if (error) *error = "this run has no renderer";
  return false;
}

void PauseAudio(App& app, bool paused) {
  // Without an audio system there is nothing to hold, and the call does nothing.
  if (AudioSystem* audio = AudioSystem::Of(app.runtime())) audio->Pause(paused);
}

}  // namespace Engine::AppModules
