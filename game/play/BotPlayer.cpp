/*
 * Plays a level by pressing screen points through the input system, as a player would, and reports
 * how it went. StartLevel selects and opens a level; Play calls Begin, then alternates Step with
 * the caller's frame callback until there is a report. Step waits for a running game manager, then
 * on each call records spawns, counts the crowd, tests for an end and lets TapStep press or
 * release. An ended level yields a Report, while a level that cannot be played throws BotFailure.
 */
#include "game/play/BotPlayer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Scene.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Physics2D.hpp"
#include "engine/platform/Input.hpp"
#include "engine/platform/Random.hpp"
#include "engine/render/Camera.hpp"
#include "engine/time/Time.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Selectable.hpp"
#include "engine/ui/UiInputSystem.hpp"
#include "game/paths/PathObject.hpp"
#include "game/paths/Paths.hpp"
#include "game/play/GameManager.hpp"
#include "game/play/Progress.hpp"
#include "game/play/TargetScore.hpp"
#include "game/play/Timer.hpp"
#include "game/ui/UIEvents.hpp"
#include "utility/LevelsManager.hpp"
#include "utility/SceneLoader.hpp"

namespace Swatfall::Game {

using Utility::LevelsManager;

namespace {

constexpr const char* kGameScene = "Game";
/// Game seconds the opening (scene fade, your-targets dialog) may take before the bot gives up.
constexpr double kOpenSeconds = 30.0;
/// Spare game seconds on top of a level's own length for the default limit.
constexpr double kSpareSeconds = 60.0;
constexpr int kStarPeriods = 4;

// Returns raw pointers, good for use within the current step but not to be kept across frames,
// since creatures may be destroyed. Without a registry it searches the scene instead.
std::vector<PathObject*> LivingCreatures(Engine::Runtime& runtime) {
  std::vector<PathObject*> out;
  if (Paths* registry = Paths::instance.get()) {
    out.reserve(registry->pathObjectPool().size());
    for (const auto& po : registry->pathObjectPool())
      if (po) out.push_back(po.get());
    return out;
  }
  return runtime.FindObjectsOfType<PathObject>();
}

bool Wanted(const PathObject& po, const GameManager& gm) {
  // The index is checked before use, because -1 marks a creature with no counter.
  if (!po.isTarget || po.targetIndex < 0 || static_cast<size_t>(po.targetIndex) >= gm.targetsScore.size())
    return false;
  const auto& counter = gm.targetsScore[static_cast<size_t>(po.targetIndex)];
  // Once a counter is full, its kind is no longer worth a tap.
  return counter && !counter->IsFull();
}

Engine::Collider2D* LiveCollider(PathObject& po) {
  // A creature that is already being destroyed can still be listed, so it is ruled out here.
  if (po.IsDestroying() || !po.gameObject().activeInHierarchy()) return nullptr;
  Engine::Collider2D* collider = po.GetComponent<Engine::Collider2D>();
  return collider && collider->isActiveAndEnabled() ? collider : nullptr;
}

/// A press there would reach the creature: on screen, its collider on top, no button over it
/// (a press on the pause button would pause the level).
bool Reachable(Engine::Runtime& runtime, const Engine::Camera& cam, const Engine::UiInputSystem* ui,
               const Engine::Collider2D& collider, Engine::Vector3 world, Engine::Vector2 screenSize) {
  Engine::Vector3 s = cam.WorldToScreenPoint(world);
  // The right and top edges are outside: on a screen 1280 wide, x may run from 0 to just below
  // 1280.
  if (s.x < 0.0f || s.y < 0.0f || s.x >= screenSize.x || s.y >= screenSize.y) return false;
  // When creatures overlap, a press goes to the collider on top, so the one beneath counts as out
  // of reach.
  if (Engine::Physics2D::OverlapPoint(runtime, {world.x, world.y}) != &collider) return false;
  if (!ui) return true;
  Engine::Graphic* g = ui->Raycast({s.x, s.y});
  // The search goes up through the parents, so a label or icon inside a button blocks the tap like
  // the button itself. Graphics without a Selectable above them do not block it.
  return !g || !g->gameObject().GetComponentInParent<Engine::Selectable>();
}

bool AllCountersFull(const GameManager& gm) {
  // A missing counter counts as not full. An empty list would give true, which is why Outcome
  // rules that case out first.
  for (const auto& t : gm.targetsScore)
    if (!t || !t->IsFull()) return false;
  return true;
}

bool CountdownOver() {
  // Either sign is enough: the third star has dropped, or the timer has run past its total. A
  // total of 0 does not count as a time limit.
  if (Progress* bar = Progress::instance.get(); bar && bar->dropedStar[2]) return true;
  Timer* timer = Timer::instance.get();
  return timer && timer->totalTime > 0 && timer->timeCounter > static_cast<float>(timer->totalTime);
}

}  // namespace

// ---- starting a level ------------------------------------------------------------------------

void BotPlayer::StartLevel(int level) {
  Engine::Runtime& runtime = runtime_;
  LevelsManager* catalogue = LevelsManager::instance.get();
  if (!catalogue)
    throw BotFailure("no level catalogue (LevelsManager) after loading scene \"" +
                     runtime.activeScene().name() + "\"");
  const int count = static_cast<int>(catalogue->levels.size());
  if (level < 1 || level > count)
    throw BotFailure("level " + std::to_string(level) + " is not in the catalogue" +
                     (count == 0 ? std::string(" (it has no levels)")
                                 : " (it has levels 1 to " + std::to_string(count) + ")"));
  if (!runtime.SceneExists(kGameScene)) throw BotFailure("no scene \"Game\" in the content");
  // The selection changes after the catalogue and scene checks, so a refused level leaves the
  // previous choice in place.
  LevelsManager::Level::SelectedLevelID = level;
  // A play screen that has not run a frame yet reads the selection when it starts.
  if (runtime.activeScene().name() == kGameScene && runtime.time().frameCount() == 0) return;
  // Remembers the outgoing manager. Until the new scene replaces it, it is still the current
  // instance, and Step must not take it for the level just asked for.
  replaced_ = GameManager::instance;
  UIEvents* hub = UIEvents::instance.get();
  // Goes through the game's own scene change when its parts are there, and loads the scene
  // directly otherwise.
  if (hub && hub->isActiveAndEnabled() && Utility::SceneLoader::instance)
    hub->LoadGameScene();
  else
    runtime.LoadScene(kGameScene);
}

// ---- choosing a creature -----------------------------------------------------------------------

PathObject* BotPlayer::ChooseTarget(Engine::Runtime& runtime, bool anyKind) {
  const GameManager* gm = GameManager::instance.get();
  const Engine::Camera* cam = Engine::Camera::main(runtime);
  if (!gm || !cam) return nullptr;
  const Engine::Vector2 size = Engine::Camera::ScreenSize();
  // World point at the middle of the screen, the reference for "closest"; at 1280 by 720 that is
  // pixel (640, 360).
  const Engine::Vector3 centre = cam->ScreenToWorldPoint({size.x * 0.5f, size.y * 0.5f, 0.0f});
  const Engine::UiInputSystem* ui = runtime.GetSystem<Engine::UiInputSystem>();

  PathObject* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (PathObject* po : LivingCreatures(runtime)) {
    // anyKind lifts this filter alone; the creature must still be alive and reachable.
    if (!anyKind && !Wanted(*po, *gm)) continue;
    Engine::Collider2D* collider = LiveCollider(*po);
    if (!collider) continue;
    const Engine::Vector3 w = po->transform().position();
    const float dx = w.x - centre.x, dy = w.y - centre.y;
    // Squared distance is enough for comparing: offsets of 3 and 4 give 25, and no root is needed.
    // On a tie the creature found first stays.
    const float distance = dx * dx + dy * dy;
    // The cheap test first: only a closer creature is worth the point queries.
    if (distance >= bestDistance || !Reachable(runtime, *cam, ui, *collider, w, size)) continue;
    best = po;
    bestDistance = distance;
  }
  return best;
}

// ---- the level's state -------------------------------------------------------------------------

BotPlayer::Result BotPlayer::Outcome() {
  const GameManager* gm = GameManager::instance.get();
  // No counters yet: the level has not been set up.
  if (!gm || gm->targetsScore.empty()) return Result::PLAYING;
  // A win needs full counters and a stopped manager, and is tested before lives and time, so a
  // level won with its last life still counts as won.
  if (!gm->isRunning && AllCountersFull(*gm)) return Result::WON;
  if (gm->currentLives <= 0) return Result::LIVES;
  if (CountdownOver()) return Result::TIME;
  return Result::PLAYING;
}

// ---- playing -----------------------------------------------------------------------------------

BotPlayer::Report BotPlayer::Play(const std::function<bool()>& frame) {
  Begin();
  for (;;) {
    // Step comes before the frame, so a level that has already ended is noticed without advancing
    // the game.
    if (std::optional<Report> report = Step()) return *report;
    if (!frame()) {
      if (opening_)
        throw BotFailure("the game quit before play of level " +
                         std::to_string(LevelsManager::Level::SelectedLevelID) + " opened");
      // The level may have ended in the very frame that stopped the run, so the state is read once
      // more. If it was still being played, the result is reported as a timeout.
      Result r = Outcome();
      return Finish(r == Result::PLAYING ? Result::TIMEOUT : r, playStart_);
    }
  }
}

void BotPlayer::Begin() {
  LevelsManager* catalogue = LevelsManager::instance.get();
  if (!catalogue) throw BotFailure("no level catalogue (LevelsManager) to play from");
  // Checked here because Step later reads the level's star period through this pointer without
  // testing it.
  if (!catalogue->GetCurrentLevel())
    throw BotFailure("level " + std::to_string(LevelsManager::Level::SelectedLevelID) +
                     " is not in the catalogue");
  opening_ = true;
  // The opening deadline and the limit on play use unscaled time, while reaction times and the
  // reported seconds use scaled game time.
  openDeadline_ = runtime_.time().unscaledTimeAsDouble() + kOpenSeconds;
}

std::optional<BotPlayer::Report> BotPlayer::Step() {
  const Engine::Time& time = runtime_.time();
  if (opening_) {
    const int id = LevelsManager::Level::SelectedLevelID;
    const GameManager* gm = GameManager::instance.get();
    // The manager that StartLevel left behind does not count as the new level's.
    const bool current = gm && gm != replaced_.get();
    if (!current || !gm->isRunning) {
      // Finished counters or spent lives mean an old result is still on screen, and waiting would
      // just run into the deadline.
      if (current && Outcome() != Result::PLAYING)
        throw BotFailure("level " + std::to_string(id) + " on screen has already ended (" +
                         ResultName(Outcome()) + "); start a level first");
      if (time.unscaledTimeAsDouble() >= openDeadline_)
        throw BotFailure("play of level " + std::to_string(id) + " did not open within " +
                         std::to_string(static_cast<int>(kOpenSeconds)) + " s (scene \"" +
                         runtime_.activeScene().name() + "\")");
      return std::nullopt;
    }
    // Play opened: from here on the bot looks and taps.
    opening_ = false;
    const LevelsManager::Level* level = LevelsManager::instance->GetCurrentLevel();
    // A limit from the settings wins. Otherwise, a star period of 10 gives 10 * 4 + 60 = 100
    // seconds.
    limit_ =
        settings_.seconds > 0.0 ? settings_.seconds : level->starsTimePeriod * kStarPeriods + kSpareSeconds;
    playStart_ = time.timeAsDouble();
    unscaledPlayStart_ = time.unscaledTimeAsDouble();
    // The first tap waits for a full reaction time, like the later ones.
    nextLook_ = playStart_ + settings_.reaction;
    pressed_ = false;
    mistake_.reset();
    sighting_.reset();
    taps_ = 0;
    spawned_.clear();
    // Starting from 0 makes NoteSpawns pick up creatures that were already there when play opened.
    lastSpawnId_ = 0;
    peakAlive_ = 0;
    aliveSeconds_ = 0.0;
    lastAliveCount_ = playStart_;
  }
  if (!GameManager::instance) throw BotFailure("the play screen closed before the level ended");
  // Spawns and the crowd are recorded before the end is tested, so the report covers the final
  // look too.
  NoteSpawns();
  CountAlive();
  if (Result r = Outcome(); r != Result::PLAYING) return Finish(r, playStart_);
  if (time.unscaledTimeAsDouble() - unscaledPlayStart_ >= limit_) return Finish(Result::TIMEOUT, playStart_);
  TapStep();
  return std::nullopt;
}

void BotPlayer::TapStep() {
  Engine::Input& in = runtime_.input();
  const double now = runtime_.time().timeAsDouble();
  // Press and release fall in separate steps, so the game runs a frame with the press held. The
  // release reuses the pressed point, wherever the creature has gone since.
  if (pressed_) {
    in.Release(pressPoint_);
    pressed_ = false;
    return;
  }
  if (now < nextLook_ || !GameManager::instance->isRunning) {
    // A sighting kept over a pause would be several frames old, and the aim below would take all
    // that movement for one frame's step.
    sighting_.reset();
    return;
  }
  // One draw per tap, made when the bot starts looking, so waiting for a creature to come on
  // screen does not draw again every frame.
  if (!mistake_) mistake_ = WantsMistake();
  PathObject* target = ChooseTarget(runtime_, *mistake_);
  if (!target) {
    sighting_.reset();
    return;
  }
  const Engine::Vector3 p = target->transform().position();
  // The game reads the press after the creatures' next step, so the bot watches its choice
  // for one frame and aims where that step will take it, as a player's eye leads a mover.
  if (!sighting_ || sighting_->id != target->GetInstanceID()) {
    sighting_ = Sighting{target->GetInstanceID(), p};
    return;
  }
  // Adds the last frame's movement once more: a creature seen at x 1.0 and now at 1.1 is aimed at
  // 1.2.
  const Engine::Vector3 aim{p.x + (p.x - sighting_->position.x), p.y + (p.y - sighting_->position.y), 0.0f};
  const Engine::Vector3 s = Engine::Camera::main(runtime_)->WorldToScreenPoint(aim);
  pressPoint_ = {s.x, s.y};
  in.Press(pressPoint_);
  pressed_ = true;
  ++taps_;
  // The draw is used up by this press, so the next tap draws afresh.
  mistake_.reset();
  sighting_.reset();
  // Counted from the press, not the release. Even with a reaction of 0, releasing and sighting
  // take a step each, so taps come at least three steps apart.
  nextLook_ = now + settings_.reaction;
}

void BotPlayer::NoteSpawns() {
  // Looked at every frame: a creature lives for at least the frame it was spawned in.
  std::vector<std::pair<int, PathObject*>> fresh;
  // Relies on later creatures having higher instance ids, so one comparison tells new from known.
  for (PathObject* po : LivingCreatures(runtime_))
    if (po->GetInstanceID() > lastSpawnId_) fresh.emplace_back(po->GetInstanceID(), po);
  // Pairs sort by id first, which puts the names in spawn order: after 40, finding 44 and 42
  // appends 42, then 44, and leaves 44 as the last id.
  std::sort(fresh.begin(), fresh.end());
  for (const auto& [id, po] : fresh) spawned_.push_back(po->gameObject().name());
  if (!fresh.empty()) lastSpawnId_ = fresh.back().first;
}

void BotPlayer::CountAlive() {
  int alive = 0;
  for (PathObject* po : LivingCreatures(runtime_))
    if (!po->IsDestroying()) ++alive;
  peakAlive_ = std::max(peakAlive_, alive);
  // The crowd seen now stood since the last look.
  const double now = runtime_.time().timeAsDouble();
  // Sums creature-seconds: 5 alive over 0.02 seconds add 0.1. Finish divides the sum by the play
  // time to get the mean.
  aliveSeconds_ += alive * (now - lastAliveCount_);
  lastAliveCount_ = now;
}

bool BotPlayer::WantsMistake() const {
  const float m = settings_.mistakes;
  // No draw at all without mistakes, so a careful bot leaves the game's random sequence alone.
  if (m <= 0.0f) return false;
  // A chance of 1 or more is settled without a draw too.
  return m >= 1.0f || Engine::Random::value() < m;
}

BotPlayer::Report BotPlayer::Finish(Result result, double playStart) const {
  // The run can end between press and release; without this the input would stay held after the
  // bot is done.
  if (pressed_) runtime_.input().Release(pressPoint_);
  Report r;
  r.level = LevelsManager::Level::SelectedLevelID;
  r.result = result;
  r.seconds = runtime_.time().timeAsDouble() - playStart;
  r.taps = taps_;
  r.spawned = spawned_;
  r.peakAlive = peakAlive_;
  // A level that ends the moment play opens has lasted 0 seconds, so the division is guarded.
  r.meanAlive = r.seconds > 0.0 ? aliveSeconds_ / r.seconds : 0.0;
  if (const GameManager* gm = GameManager::instance.get()) {
    r.score = gm->levelScore;
    r.lives = gm->currentLives;
  }
  // Stars are filled in for a win alone; other results keep the Report's default.
  if (result == Result::WON && LevelsManager::instance)
    if (const LevelsManager::Level* level = LevelsManager::instance->GetCurrentLevel())
      r.stars = static_cast<int>(level->starsNumber);
  return r;
}

const char* BotPlayer::ResultName(Result result) {
  // These words appear in the JSON result and in error messages, so scripts may depend on them.
  switch (result) {
    case Result::PLAYING:
      return "playing";
    case Result::WON:
      return "won";
    case Result::LIVES:
      return "lives";
    case Result::TIME:
      return "time";
    case Result::TIMEOUT:
      return "timeout";
  }
  // Reached for a value outside the enumerators, since the switch has no default.
  return "playing";
}

nlohmann::ordered_json BotPlayer::ToJson(const Report& report) {
  // The order here is the order in the output. Rounding turns 12.34567 seconds into 12.346 and a
  // mean of 3.14159 into 3.14.
  return {{"level", report.level},
          {"result", ResultName(report.result)},
          // Milliseconds are plenty, and keep the line readable.
          {"seconds", std::round(report.seconds * 1000.0) / 1000.0},
          {"score", report.score},
          {"stars", report.stars},
          {"lives", report.lives},
          {"taps", report.taps},
          {"spawned", report.spawned},
          {"peakAlive", report.peakAlive},
          {"meanAlive", std::round(report.meanAlive * 100.0) / 100.0}};
}

}  // namespace Swatfall::Game
