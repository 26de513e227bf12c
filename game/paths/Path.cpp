/*
 * Turns a path's way points into a polyline and sends creatures along it in waves. Awake computes
 * the polyline once; Start or an outside call to Run begins the RunCourtine coroutine, which takes
 * a copy of the creature list for each wave, spawns its entries one by one and rests through
 * Sleep, which a pause can hold. Every spawned creature is placed, parented, given its mover's
 * path and speed, matched against the current level's targets and put into the pool of Paths. That
 * pool is shared by the paths, and its size limits further spawning.
 */
#include "game/paths/Path.hpp"

#include <string>
#include <utility>
#include <vector>

#include "engine/content/Registry.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Random.hpp"
#include "game/paths/PathObject.hpp"
#include "game/paths/PathObjectMove.hpp"
#include "game/paths/PathRules.hpp"
#include "game/paths/Paths.hpp"
#include "game/play/GameManager.hpp"
#include "utility/Bezier.hpp"
#include "utility/LevelsManager.hpp"

namespace Swatfall::Game {

using Utility::LevelsManager;

namespace {

constexpr float kBezierScale = 0.3f;

/// Fisher-Yates over the seeded generator: every order equally likely.
void Shuffle(std::vector<Engine::Ref<Engine::GameObject>>& wave) {
  // Walks down from the last entry and swaps each with one at or before it. This relies on Range
  // leaving out its upper bound: for i = 3 it draws 0 to 3, so an entry may also stay where it is.
  // Lists of one or none are left alone.
  for (int i = static_cast<int>(wave.size()) - 1; i > 0; --i)
    std::swap(wave[static_cast<size_t>(i)], wave[static_cast<size_t>(Engine::Random::Range(0, i + 1))]);
}

// Turns a missing manager or level into an exception that names what is absent, so callers can use
// the reference without a null test.
LevelsManager::Level& CurrentLevel() {
  LevelsManager::Level* level =
      LevelsManager::instance ? LevelsManager::instance->GetCurrentLevel() : nullptr;
  if (!level) throw Engine::MissingReference("current level (LevelsManager)");
  return *level;
}

}  // namespace

Utility::Bezier& Path::bezier() {
  // One builder serves every path and holds the latest curve only, so a path must take its points
  // out before another one interpolates.
  static Utility::Bezier shared;
  return shared;
}

void Path::Awake() { CalculateBezierPoints(); }

void Path::Start() {
  if (runOnStart) Run();
}

void Path::Run() {
  if (!Engine::Application::isPlaying()) return;
  // Started by name: the string has to match the one given to type.Routine in the registration
  // below.
  StartCoroutine("RunCourtine");
}

void Path::CalculateBezierPoints() {
  bezierPoints.clear();
  std::vector<Engine::Ref<Engine::Transform>> present;
  for (const auto& p : points)
    if (p) present.push_back(p);
  // The cleaned list replaces the authored one, so indices into `points` count only the way points
  // that were present.
  points = std::move(present);
  for (const auto& p : points) bezierPoints.push_back(p->position());
  // A curve needs two points; a single one stays as it is, and an empty list leaves an empty
  // polyline.
  if (bezierPoints.size() > 1) {
    bezier().Interpolate(bezierPoints, kBezierScale);
    bezierPoints = bezier().GetDrawingPoints2();
  }
}

Engine::Routine Path::RunCourtine() {
  co_await Engine::Wait(delayBeforeInsantiate);
  for (;;) {
    // Read when the wave begins, so a change to ONE_SHOT during a wave still lets one more wave
    // run.
    const bool running = instantiateMode == InstantiateMode::LOOP;
    // Swapping comes before the list is copied, so this wave already uses the list received. With
    // allowSwap at its default, the first wave asks for no swap.
    if (CurrentLevel().randomMode && allowSwap) Paths::instance->SwapPathObjects(this);
    // A swap during this wave hands our list to another path; we finish the one we began.
    std::vector<Engine::Ref<Engine::GameObject>> wave = pathObjects;
    // Shuffles the copy only; pathObjects keeps its listed order for the next wave and for swaps.
    if (objectsOrder == ObjectsOrder::SHUFFLED) Shuffle(wave);
    for (const auto& pathObject : wave) {
      InstantiatePathObject(pathObject);
      co_await Sleep(waveItemDelayTime);
    }
    // Adds to the item pause after the last creature: with the defaults, the next wave starts
    // about 1 + 3 = 4 seconds after that creature appeared.
    co_await Sleep(waveDelayTime);
    allowSwap = true;
    if (!running) co_return;
  }
}

Engine::Routine Path::Sleep(float duration) {
  // 32-bit on purpose: a pause of 1 takes 101 steps, since 100 steps of 0.01 stay below 1.
  float counter = 0.0f;
  const float step = 0.01f;
  // The counter stands still during a pause, so the remaining time is kept. A duration of zero or
  // less returns without waiting.
  while (counter < duration) {
    while (isPaused) co_await Engine::NextFrame();
    co_await Engine::Wait(step);
    counter = counter + step;
  }
}

// The first way point, read now, as the mover's own set-up does; then the polyline's start.
Engine::Vector3 Path::SpawnPosition() const {
  for (const auto& p : points)
    if (p) return p->position();
  if (!bezierPoints.empty()) return bezierPoints.front();
  return {0.0f, 0.0f, 0.0f};
}

void Path::InstantiatePathObject(const Engine::Ref<Engine::GameObject>& pathObject) {
  if (!pathObject) return;
  const Engine::GameObject& original = *pathObject;
  if (!original.GetComponent<PathObject>()) {
    Engine::Log::Error("Path \"" + gameObject().name() + "\": creature template \"" + original.name() +
                       "\" has no PathObject component; nothing spawned");
    return;
  }
  // Checked before anything is created. A creature refused here is dropped, not queued; the wave
  // goes on to its next entry.
  if (Paths::instance && Paths::instance->pathObjectPool().size() >= kMaxCreaturesAlive) {
    if (!crowdReported) {
      crowdReported = true;
      Engine::Log::Error("Path \"" + gameObject().name() + "\": " + std::to_string(kMaxCreaturesAlive) +
                         " creatures are alive already; no more are spawned until some are gone");
    }
    return;
  }
  // Reached only when there is room again, so the next crowd is reported anew.
  crowdReported = false;
  // Born where it starts walking, so the frame it appears in never shows it at the centre.
  Engine::GameObject* copy = runtime().Instantiate(original, SpawnPosition(), {0.0f, 0.0f, 0.0f});
  if (!copy) return;
  copy->SetName(original.name());  // targets are recognised by this name
  PathObject* po = copy->GetComponent<PathObject>();

  GameManager& gm = *GameManager::instance;
  const auto& parent = po->type == PathObject::Type::FLY ? gm.flyObjectsParent : gm.groundObjectsParent;
  copy->transform().SetParent(parent.get(), true);
  // Set after parenting, so the change of parent can't alter the authored scale.
  copy->transform().SetLocalScale({objectsScale.x, objectsScale.y, 0.0f});

  if (PathObjectMove* mover = po->pathObjectMove.get()) {
    mover->path = Engine::Ref<Path>(this);
    mover->speed = objectsSpeed;
    mover->MoveToStart();
  } else {
    Engine::Log::Error("Path \"" + gameObject().name() + "\": creature \"" + copy->name() +
                       "\" has no PathObjectMove component; it will not move");
  }
  po->SetAnimatorSpeed(objectsAnimatorSpeed);

  const auto& targets = CurrentLevel().targets;
  for (size_t i = 0; i < targets.size(); ++i) {
    const auto& wanted = targets[i].pathObject;
    // The first target with the creature's name wins. Its index is kept because
    // PathObject::ScoreWanted uses it to find both the counter on screen and the level's target.
    if (wanted && wanted->name() == copy->name()) {
      po->isTarget = true;
      po->targetIndex = static_cast<int>(i);
      break;
    }
  }
  if (trailEffect) po->CreateTrailEffect(trailEffect);
  // Comes last, so the pool receives a creature that is fully set up; the next spawn's crowd check
  // counts it.
  Paths::instance->AddToPool(po);
}

// These strings are the names by which content reaches the members, with their spelling as it
// stands; renaming one cuts off the content that uses it.
ENGINE_REGISTER(Path) {
  Engine::RegisterEnum<Path::InstantiateMode>("Path.InstantiateMode", {{"ONE_SHOT", 0}, {"LOOP", 1}});
  Engine::RegisterEnum<Path::ObjectsOrder>("Path.ObjectsOrder", {{"LISTED", 0}, {"SHUFFLED", 1}});
  type.Field("points", &Path::points);
  type.Field("runOnStart", &Path::runOnStart);
  type.Field("destoryObjectsOnReachEnd", &Path::destoryObjectsOnReachEnd);
  type.Field("instantiateMode", &Path::instantiateMode);
  type.Field("delayBeforeInsantiate", &Path::delayBeforeInsantiate);
  type.Field("waveDelayTime", &Path::waveDelayTime);
  type.Field("waveItemDelayTime", &Path::waveItemDelayTime);
  type.Field("objectsSpeed", &Path::objectsSpeed);
  type.Field("objectsAnimatorSpeed", &Path::objectsAnimatorSpeed);
  type.Field("objectsScale", &Path::objectsScale);
  type.Field("pathObjects", &Path::pathObjects);
  type.Field("objectsOrder", &Path::objectsOrder);
  type.Field("trailEffect", &Path::trailEffect);
  type.Field("allowSwap", &Path::allowSwap);
  type.Method("Run", &Path::Run);
  type.Method("SetPause", &Path::SetPause);
  type.Routine("RunCourtine", &Path::RunCourtine);
  type.Check(&CheckPath);
}

}  // namespace Swatfall::Game
