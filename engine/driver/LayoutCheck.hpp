#pragma once
// swatfall --check-layout: every scene at every screen shape a player has, in each of its
// screen states (its first look, then each dialog open in turn), laid out and settled, checked
// for what the player would see wrong (engine/ui/LayoutFaults.hpp). Each fault is reported with
// scene, state, object path and shapes; exit status 2 when there are any, else "layout OK".
//
// The engine knows no dialogs: game code tells it, from a static initialiser, which states a
// loaded scene has, how a player enters it and what the player deals with in each state (the
// open dialog), through AddStateSource, AddSceneEntry and SetFrontFinder below.
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/driver/AppOptions.hpp"

namespace Engine {

class GameObject;
class Runtime;

/// One screen state of a scene: reached from a fresh load by running `steps` in turn, each
/// followed by frames that let the layout settle (animations, glides, delayed opens).
struct LayoutState {
  std::string name;
  std::vector<std::function<void(Runtime&)>> steps;
};

namespace LayoutCheck {

/// The states of the scene just loaded beside its first look (an empty list: none).
using StateSource = std::function<std::vector<LayoutState>(Runtime&)>;
/// The object the player deals with now (an open dialog), or null for the whole screen.
using FrontFinder = std::function<const GameObject*(Runtime&)>;
/// Called before each load of `scene`, to set up what a player has chosen on the way there
/// (the level a play screen plays).
using SceneEntry = std::function<void(Runtime&, const std::string& scene)>;

/// Adds a source of states (process-wide; call before RunApp).
void AddStateSource(StateSource source);
/// Sets how the front is found (process-wide; the last call wins).
void SetFrontFinder(FrontFinder finder);
/// Adds a set-up run before every scene load (process-wide).
void AddSceneEntry(SceneEntry entry);

/// Screen shapes checked, in pixels: phones tall and taller, a desktop window, a 4:3 tablet
/// both ways up.
struct Shape {
  int width;
  int height;
};
const std::vector<Shape>& Shapes();

/// Game seconds of frames after each step: enough for a dialog to open or close, a win to
/// celebrate and a list to glide, short of the four seconds the play screen shows its targets.
inline constexpr double kSettleSeconds = 3.0;

/// The whole check (`--scene` given: that scene only; `--size` given: that shape only).
int Run(const AppOptions& options, std::ostream& out, std::ostream& err);

}  // namespace LayoutCheck

}  // namespace Engine
