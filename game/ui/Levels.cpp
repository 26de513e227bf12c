/*
 * Drives the level selection screen from the shared catalogue. Awake fills `levels`, Start then
 * checks and animates those buttons, lays out the panel and starts the buttons that waited for it,
 * and FixedUpdate shows or hides them by distance. MoveNearByLevel scrolls the panel to one level
 * and needs the buttons already placed, because LandingY measures their world positions. The
 * static lerpToLastReached outlives the scene and selects both the pop-up animation and the kind
 * of scroll.
 */
#include "game/ui/Levels.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "engine/anim/Animator.hpp"
#include "engine/content/Registry.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteAsset.hpp"
#include "engine/ui/LayoutGroup.hpp"
#include "game/ui/Level.hpp"
#include "game/ui/LevelListRules.hpp"
#include "game/ui/UIEvents.hpp"
#include "utility/CommonUtil.hpp"
#include "utility/DataManager.hpp"
#include "utility/LevelsManager.hpp"
#include "utility/ScoreCounter.hpp"
#include "utility/TransformFollow2D.hpp"

namespace Swatfall::Game {

using Utility::LevelsManager;

namespace {
constexpr float kScaleUpInterval = 0.05f;  // seconds between two buttons popping up
constexpr int kLevelsInViewAtStart = 10;   // the panel's authored start shows these
constexpr int kLastLevelsBand = 5;         // the last buttons need a smaller scroll
constexpr float kNearEndOffset = 0.35f;    // of the screen's world height
constexpr float kOffset = 0.85f;

// In ScaleButtons the throw travels to Start's catch, so the remaining buttons and the completed
// dialog are skipped, while layout and button start-up still run.
void FireTrigger(Engine::GameObject& button, const char* trigger) {
  auto* animator = button.GetComponent<Engine::Animator>();
  if (!animator) throw std::runtime_error("level button \"" + button.Path() + "\" has no Animator");
  animator->SetTrigger(trigger);
}
}  // namespace

void Levels::Awake() {
  if (!instance) instance = Engine::Ref<Levels>(this);
  try {
    // A failure half way leaves `levels` at full size with empty references for the cells not
    // made, which is one reason the loops below test each reference before using it.
    BuildLevelList();
  } catch (const std::exception& e) {
    Engine::Log::Error(e.what());
  }
}

void Levels::Start() {
  // The buttons wait for this start-up; they are started below even when it fails half way.
  started_ = true;
  try {
    CheckLevelCount();
    RunStarsCounter();
    // Chosen before StartButtons runs, since MoveNearByLevel may clear the flag.
    if (lerpToLastReached)
      StartCoroutine(ScaleUpLevels());
    else
      ScaleButtons();
    if (levelsCompleted) OpenCompletedDialog();
  } catch (const std::exception& e) {
    Engine::Log::Error("Levels on \"" + gameObject().Path() + "\": " + e.what());
  }
  LayOutContent();
  StartButtons();
}

// Only a missing catalogue stops the start-up; a differing count is logged and the screen carries
// on. BuildLevelList sizes `levels` from the same catalogue, so a mismatch points to a build that
// ended before that step.
void Levels::CheckLevelCount() const {
  const LevelsManager* catalogue = LevelsManager::instance.get();
  if (!catalogue) throw std::runtime_error("there is no level catalogue (LevelsManager)");
  if (catalogue->levels.size() != levels.size())
    Engine::Log::Error(
        "Number of levels in the <b>Levels Manager</b> object does not equal number of levels in the "
        "<b>Levels "
        "scene</b>");
}

void Levels::RunStarsCounter() {
  Utility::ScoreCounter* counter = starsScore.get();
  if (!counter) return;
  counter->fromValue = 0;
  // The catalogue is used untested here because CheckLevelCount runs first and throws without it.
  counter->toValue = LevelsManager::instance->GetCollectedStars();
  counter->Run();
}

// The wait follows every entry, empty ones included, so button i keeps its place in the rhythm:
// with 30 levels the last trigger comes at least 29 * 0.05 = 1.45 s after the first.
Engine::Routine Levels::ScaleUpLevels() {
  co_await Engine::NextFrame();
  for (size_t i = 0; i < levels.size(); ++i) {
    if (Engine::GameObject* button = levels[i].get()) FireTrigger(*button, "ScaleUp");
    co_await Engine::Wait(kScaleUpInterval);
  }
}

void Levels::ScaleButtons() {
  for (const auto& ref : levels)
    if (Engine::GameObject* button = ref.get()) FireTrigger(*button, "InstantScale");
}

void Levels::OpenCompletedDialog() {
  // The value is saved and the flag cleared before the hub is looked up, so a missing hub does not
  // make the next visit try again.
  Utility::DataManager::SaveLevelsCompletedValue(1);
  levelsCompleted = false;
  UIEvents* hub = UIEvents::instance.get();
  if (!hub) throw std::runtime_error("there is no UIEvents to open the levels-completed dialog");
  hub->ShowLevelsCompletedDialog();
}

// The buttons read their world positions while they start: place them first, as the layout
// would otherwise only run in this frame's LateUpdate.
void Levels::LayOutContent() {
  if (!levelsContent) return;
  if (auto* group = levelsContent->gameObject().GetComponent<Engine::LayoutGroup>();
      group && group->enabled())
    group->SetLayout();
}

void Levels::StartButtons() {
  // Each button gets its own catch, so one that fails to initialise does not keep the others from
  // starting.
  auto start = [](Level& level) {
    try {
      level.Init();
    } catch (const std::exception& e) {
      Engine::Log::Error("Level on \"" + level.gameObject().Path() + "\": " + e.what());
    }
  };
  // In level order first; then any other button, which waits for this start-up too.
  for (const auto& ref : levels)
    if (Engine::GameObject* go = ref.get())
      if (Level* level = go->GetComponent<Level>(); level && level->waitingForController()) start(*level);
  for (Level* level : runtime().FindObjectsOfType<Level>())
    if (level->waitingForController()) start(*level);
}

// The ratio never shrinks the distance: a view 1.25 times the camera's orthographic size gives 10
// units, a smaller one still 8. Without a usable camera the plain constant applies, which also
// avoids dividing by zero.
float Levels::VisibleDistance() const {
  const Engine::Camera* camera = Engine::Camera::main(runtime());
  if (!camera || camera->orthographicSize <= 0.0f) return kVisibleDistance;
  return kVisibleDistance * std::max(1.0f, camera->viewHalfHeight() / camera->orthographicSize);
}

// World positions are read afresh on each fixed step, so the result follows the panel as it
// scrolls. A button exactly at the limit stays shown.
void Levels::FixedUpdate() {
  const Engine::Vector3 centre = transform().position();
  const float visible = VisibleDistance();
  for (const auto& ref : levels) {
    Engine::GameObject* go = ref.get();
    Level* level = go ? go->GetComponent<Level>() : nullptr;
    if (!level) continue;
    const Engine::Vector3 p = go->transform().position();
    if (std::hypot(p.x - centre.x, p.y - centre.y) > visible)
      level->HideResources();
    else
      level->ShowResources();
  }
}

// Ends a ScaleUpLevels still popping buttons up when the screen closes.
void Levels::OnDestroy() { StopAllCoroutines(); }

float Levels::ScreenWorldHeight() const {
  const Engine::Camera* camera = Engine::Camera::main(runtime());
  if (!camera) throw std::runtime_error("Levels needs a main camera to scroll the level list");
  const Engine::Vector2 screen = Engine::Camera::ScreenSize();
  return camera->ScreenToWorldPoint({screen.x, screen.y, 0}).y - camera->ScreenToWorldPoint({0, 0, 0}).y;
}

namespace {
struct VerticalSpan {
  float bottom, top;
};
// Takes the extremes of all four corners, so the result does not depend on their order or on the
// rect's rotation.
VerticalSpan WorldSpan(const Engine::RectTransform& rt) {
  Engine::Vector2 c[4];
  rt.GetWorldCorners(c);
  return {std::min({c[0].y, c[1].y, c[2].y, c[3].y}), std::max({c[0].y, c[1].y, c[2].y, c[3].y})};
}
}  // namespace

// Moving the panel moves its buttons by the same amount, so the answer is the panel's present y
// plus the distance the level still has to travel.
float Levels::LandingY(const Level& level, bool nearEnd) const {
  const Engine::Transform& content = *levelsContent;
  const float p = content.position().y;
  const float levelY = level.transform().position().y;
  const Engine::Transform* view = content.parent();
  if (!content.isRect() || !view || !view->isRect()) {
    const float offset = ScreenWorldHeight() * (nearEnd ? kNearEndOffset : kOffset);
    return p + (p - levelY) - offset;
  }
  // Measured in the viewport the screen really has: a tall screen's list is taller, so a
  // fraction of the screen's height would carry the level past the viewport's bottom.
  const VerticalSpan v = WorldSpan(static_cast<const Engine::RectTransform&>(*view));
  const VerticalSpan c = WorldSpan(static_cast<const Engine::RectTransform&>(content));
  const float want = nearEnd ? v.top - kLandingMargin : v.bottom + kLandingMargin;
  // The scroll rect keeps the panel's edges outside the viewport: a move past them would be
  // pulled back and the glide would never arrive.
  const float lowest = v.top - c.top, highest = std::max(lowest, v.bottom - c.bottom);
  // With a viewport from -5 to 5, a panel from -15 to 5 and a level at -12, `want` is -3.25 and
  // the move 8.75, inside the range 0 to 10. For a panel shorter than the viewport the upper limit
  // would fall below the lower one; the max above makes them equal, as std::clamp requires.
  return p + std::clamp(want - levelY, lowest, highest);
}

void Levels::MoveNearByLevel(Level& level) {
  if (!levelsContent) {
    Engine::Log::Warning("LevelsContent reference is undefined in Levels component");
    return;
  }
  if (level.ID <= kLevelsInViewAtStart) {
    lerpToLastReached = false;
    return;
  }
  Engine::Transform& content = *levelsContent;
  const Engine::Vector3 p = content.position();
  // With 30 levels the band starts at 25, so levels 25 to 30 land near the top of the viewport.
  const bool nearEnd = level.ID >= static_cast<int>(levels.size()) - kLastLevelsBand;
  const float y = LandingY(level, nearEnd);
  if (!lerpToLastReached) {
    content.SetPosition({p.x, y, p.z});
    return;
  }
  auto* mover = content.gameObject().GetComponent<Utility::TransformFollow2D>();
  if (!mover || !mover->target)
    throw std::runtime_error("\"" + content.gameObject().Path() +
                             "\" needs a TransformFollow2D with a target to glide");
  // A glide moves the mover's target, not the panel, which the mover then brings there.
  mover->target->SetPosition({p.x, y, p.z});
  // The listener holds a Ref and tests it on arrival, as the button may be gone by then.
  mover->onReachTargeEvent.AddListener([ref = Engine::Ref<Level>(&level)] {
    if (Level* reached = ref.get()) reached->CreateHighLight();
  });
  // Set last, so the mover starts with its target placed and the listener attached.
  mover->isRunning = true;
}

ENGINE_REGISTER(Levels) {
  type.Field("levelLocked", &Levels::levelLocked);
  type.Field("levelUnLocked", &Levels::levelUnLocked);
  type.Field("starOn", &Levels::starOn);
  type.Field("starOff", &Levels::starOff);
  type.Field("starsScore", &Levels::starsScore);
  // Whatever content loads into this field is replaced once BuildLevelList sizes the list.
  type.Field("levels", &Levels::levels);
  type.Field("levelsContent", &Levels::levelsContent);
  type.Field("levelTile", &Levels::levelTile);
  type.Field("onLockedLevelClick", &Levels::onLockedLevelClick);
  type.Routine("ScaleUpLevels", &Levels::ScaleUpLevels);
  type.Check(&CheckLevelList);
}

}  // namespace Swatfall::Game
