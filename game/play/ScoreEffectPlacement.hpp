#pragma once
// Where a score pop-up ("+10", "-5") shows: at the squashed creature, moved just enough that its
// label stays inside the camera's view for the whole of its rise. A creature at the screen's
// edge would otherwise show "10" for "+10".
#include "engine/core/Math.hpp"

namespace Engine {
class GameObject;
}

namespace Swatfall::Game {

/// How far the pop-up's label rises while it fades (animations/score_popup), in world units.
inline constexpr float kScoreEffectRise = 1.0f;
/// Room kept between the label and the view's edges: the label pops in with an overshoot.
inline constexpr float kScoreEffectMargin = 0.15f;

/// The move (world units) that brings `label` (its world bounds, rising by kScoreEffectRise)
/// inside `view` less kScoreEffectMargin; zero when it fits already. A label larger than the view is centred
/// on it.
Engine::Vector2 ScoreEffectShift(const Engine::Rect& label, const Engine::Rect& view);

/// Moves `effect` (a just made copy of a score pop-up template) by ScoreEffectShift of its
/// "Canvas/Label" against the main camera's view. Leaves a template without that label alone.
void KeepScoreEffectInView(Engine::GameObject& effect);

}  // namespace Swatfall::Game
