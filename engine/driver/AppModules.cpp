// Each function below adds one module's system to the app's runtime. The guards let the app
// build while a module is still being written.
#include "engine/driver/AppModules.hpp"

#include "engine/core/Runtime.hpp"
#include "engine/driver/App.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/Window.hpp"

#if __has_include("engine/ui/UiInputSystem.hpp")
#include "engine/ui/UiInputSystem.hpp"
#define SWATFALL_HAS_UI_INPUT 1
#endif
#if __has_include("engine/physics/PhysicsSystem.hpp")
#include "engine/physics/PhysicsSystem.hpp"
#define SWATFALL_HAS_PHYSICS 1
#endif
#if __has_include("engine/anim/AnimationSystem.hpp")
#include "engine/anim/AnimationSystem.hpp"
#define SWATFALL_HAS_ANIMATION 1
#endif
#if __has_include("engine/audio/AudioSystem.hpp")
#include "engine/audio/AudioSystem.hpp"
#define SWATFALL_HAS_AUDIO 1
#endif
#if __has_include("engine/render/RenderSystem.hpp")
#include "engine/render/RenderSystem.hpp"
#include "engine/render/backend/Graphics.hpp"
#define SWATFALL_HAS_RENDER 1
#endif

namespace Engine::AppModules {

void AddUiInput([[maybe_unused]] App& app) {
#ifdef SWATFALL_HAS_UI_INPUT
  UiInputSystem::Install(app.runtime());
#endif
}

void AddPhysics([[maybe_unused]] App& app) {
#ifdef SWATFALL_HAS_PHYSICS
  app.runtime().AddSystem(std::make_unique<PhysicsSystem>(app.runtime()));
#endif
}

void AddAnimation([[maybe_unused]] App& app) {
#ifdef SWATFALL_HAS_ANIMATION
  AnimationSystem::Ensure(app.runtime());
#endif
}

void AddAudio([[maybe_unused]] App& app) {
#ifdef SWATFALL_HAS_AUDIO
  app.runtime().AddSystem(std::make_unique<AudioSystem>());
#endif
}

bool AddRender([[maybe_unused]] App& app, std::string* error) {
#ifdef SWATFALL_HAS_RENDER
  Runtime& rt = app.runtime();
  if (Window* w = app.window()) {
    auto graphics = Graphics::CreateForWindow(w->sdlWindow(), true, error);
    if (!graphics) return false;
    w->AttachGraphics(graphics.get());
    rt.AddSystem(std::make_unique<RenderSystem>(rt, std::move(graphics)));
    return true;
  }
  std::string why;
  auto rs = RenderSystem::CreateHeadless(rt, app.options().width, app.options().height, &why);
  if (rs)
    rt.AddSystem(std::move(rs));
  else
    Log::Warning("No headless renderer, so no screenshots: " + why);
  return true;
#else
  if (app.window() && error) *error = "this build has no renderer (engine/render RenderSystem)";
  return !app.window();
#endif
}

bool SaveScreenshot([[maybe_unused]] App& app, [[maybe_unused]] const std::string& file, std::string* error) {
#ifdef SWATFALL_HAS_RENDER
  if (auto* rs = app.runtime().GetSystem<RenderSystem>()) return rs->SaveScreenshot(file, error);
#endif
  if (error) *error = "this run has no renderer";
  return false;
}

void PauseAudio([[maybe_unused]] App& app, [[maybe_unused]] bool paused) {
#ifdef SWATFALL_HAS_AUDIO
  if (AudioSystem* audio = AudioSystem::Of(app.runtime())) audio->Pause(paused);
#endif
}

}  // namespace Engine::AppModules
