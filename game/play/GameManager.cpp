/*
 * Runs one play screen from set-up to a win, a loss or a time-out. Start checks the selected level
 * and launches Init, which builds the counters and the targets dialog, waits, then starts the
 * paths and sets isRunning. While a press is held, Update passes the pointer to RayCast, which
 * hits the creature under it. isRunning is the shared gate: RayCast and CheckLevelComplete return
 * at once while it is false, and Pause clears it before any end dialog is asked for. A win is
 * written to the level list and to DataManager.
 */
#include "game/play/GameManager.hpp"

#include <stdexcept>
#include <string>

#include "engine/content/Registry.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/Collider2D.hpp"
#include "engine/physics/Physics2D.hpp"
#include "engine/platform/Handheld.hpp"
#include "engine/platform/Input.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteAsset.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UiInputSystem.hpp"
#include "game/paths/Path.hpp"
#include "game/paths/PathObject.hpp"
#include "game/paths/Paths.hpp"
#include "game/play/Cursor.hpp"
#include "game/play/LevelDrawing.hpp"
#include "game/play/Progress.hpp"
#include "game/play/TargetHint.hpp"
#include "game/play/TargetScore.hpp"
#include "game/play/Timer.hpp"
#include "game/ui/Dialog.hpp"
#include "game/ui/Level.hpp"
#include "game/ui/Levels.hpp"
#include "game/ui/Settings.hpp"
#include "game/ui/UIEvents.hpp"
#include "game/ui/WinDialog.hpp"
#include "utility/AudioSources.hpp"
#include "utility/CommonUtil.hpp"
#include "utility/DataManager.hpp"
#include "utility/LevelsManager.hpp"
#include "utility/TemplatesManager.hpp"
#include "utility/TransformScale.hpp"

namespace Swatfall::Game {

using Utility::AudioSources;
using Utility::CommonUtil;
using Utility::LevelsManager;

Engine::Ref<GameManager> GameManager::instance;

namespace {
// A press stores a far-away point so the first test of every touch always runs.
constexpr Engine::Vector3 kPressPosition{10000.0f, 10000.0f, 10000.0f};
// World units a held finger must travel from the last tested point before it is tested again.
// Without this limit a resting finger would hit the same spot every frame.
constexpr float kMinimumTravel = 0.05f;
constexpr float kIdleAfterRelease = 3.0f;
constexpr float kIdleWhenPlayOpens = 5.0f;
constexpr float kTargetsDialogSeconds = 4.0f;

// The sound player outlives scenes; a play screen run without it stays silent.
void PlaySFX(AudioSources::Clip AudioSources::*clip) {
  // The clip arrives as a pointer to member, so it is read from the sound player only once that
  // player is known to exist.
  if (auto* audio = AudioSources::instance.get()) audio->PlaySFXClip(audio->*clip, false);
}
}  // namespace

void GameManager::Awake() {
  // The first manager to wake keeps the place; a later one does not displace it while it is set.
  if (!instance) instance = Engine::Ref<GameManager>(this);
}

// ---- start-up ------------------------------------------------------------------------------

void GameManager::Start() {
  // The search by name is only a fallback for a scene that left the field empty.
  if (!yourTargetDialog)
    if (Engine::GameObject* d = runtime().Find("YourTargetDialog"))
      yourTargetDialog = Engine::Ref<Dialog>(d->GetComponent<Dialog>());
  if (!groundObjectsParent)
    Engine::Log::Warning("Ground Objects Parent is not defined in GameManager component");
  if (!flyObjectsParent) Engine::Log::Warning("Fly Objects Parent is not defined in GameManager component");
  targetsScore.clear();
  const LevelsManager::Level* chosen = LevelsManager::instance->GetCurrentLevel();
  if (!chosen) {
    Engine::Log::Warning("You have not select any level");
    return;
  }
  if (!chosen->playable()) {
    // Reached without its tile (a script, the next-level button): back to the list.
    Engine::Log::Error("Level " + std::to_string(chosen->ID) + " cannot be started: " + chosen->faults);
    if (UIEvents::instance) UIEvents::instance->LoadLevelsScene();
    return;
  }
  // Comes after the checks above, so a level that is not started leaves the sleep setting alone.
  // OnDestroy hands it back to the system.
  Engine::Screen::SetSleepTimeout(Engine::SleepTimeout::NeverSleep);
  StartCoroutine("Init");
}

// Builds the level in two steps with a timed wait between them. It is a coroutine, so other
// updates go on during the wait. A broken template or a missing part throws and stops it before
// play opens.
Engine::Routine GameManager::Init() {
  LevelsManager::Level* level = LevelsManager::instance->GetCurrentLevel();
  // Step 1: the floor, the heads-up display and the target lists.
  if (level->floor && ground) ground->SetSprite(level->floor);
  SetLevelTitleText();
  yourTargetDialog->transform().SetLocalScale({1, 1, 1});
  levelScore = level->score;
  SetScoreText(levelScore);
  currentLives = level->lives;
  SetLivesFillValue(currentLives);
  Engine::Transform* targetsList = yourTargetDialog->transform().Find("Targets");
  for (size_t i = 0; i < level->targets.size(); ++i) {
    const auto& t = level->targets[i];
    Utility::TemplatesManager* templates = Utility::TemplatesManager::instance.operator->();
    Engine::GameObject* creature = t.pathObject.get();
    // Each target gets two displays of the same creature: this counter in the right panel, which
    // play fills, and further down an entry in the dialog that only states the number wanted.
    Engine::Transform* counter =
        CommonUtil::CreateTargetUI(templates->targetScoreTemplate.get(), rightPanel.get(), creature);
    TargetScore* score = counter ? counter->GetComponent<TargetScore>() : nullptr;
    if (!score)
      throw std::runtime_error(
          "no target counter for target " + std::to_string(i) + " of level " + std::to_string(level->ID) +
          " (needs the creature, the right panel and a counter template with a TargetScore)");
    targetsScore.emplace_back(score);
    // The number wanted. CheckLevelComplete waits until the counter's value equals it.
    score->maxValue = t.count;
    score->SetScoreText();
    Engine::Transform* entry =
        CommonUtil::CreateTargetUI(templates->targetStageTemplate.get(), targetsList, creature);
    Engine::Transform* text = entry ? entry->Find("Counter/Text") : nullptr;
    Engine::Text* label = text ? text->GetComponent<Engine::Text>() : nullptr;
    if (!label)
      throw std::runtime_error("the your-targets entry of target " + std::to_string(i) +
                               " could not be built (needs YourTargetDialog/Targets and a target-stage "
                               "template whose Counter/Text has a Text)");
    label->SetText(std::to_string(t.count));
  }
  PrepareLevelDrawing(*this, *level);
  yourTargetDialog->Show(false);
  // Four seconds, or less when the player taps the dialog away.
  targetsDialogClosed_ = false;
  // If the clock reads 20 s here, the wait ends at 24 s, or at the first check after
  // CloseYourTargetDialog sets the flag. The flag is cleared just before the wait, so an earlier
  // call does not cut it short.
  const double opensAt = time().timeAsDouble() + kTargetsDialogSeconds;
  while (!targetsDialogClosed_ && time().timeAsDouble() < opensAt) co_await Engine::NextFrame();

  // Step 2: the paths, then play opens.
  level = LevelsManager::instance->GetCurrentLevel();
  // The level is looked up anew because frames have passed since step 1 and the selection may have
  // changed.
  if (!level) throw Engine::MissingReference("current level");
  yourTargetDialog->Hide(false);
  for (size_t i = 0; i < level->paths.size(); ++i) {
    const auto& p = level->paths[i];
    if (!p.value)
      throw std::runtime_error("path " + std::to_string(i) + " of level " + std::to_string(level->ID) +
                               " has no path template");
    const Engine::GameObject& tpl = *p.value;
    Engine::GameObject* copy = runtime().Instantiate(tpl, tpl.transform().position(), {});
    // Without a copy this path is skipped and the others still start.
    if (!copy) continue;
    if (pathParent) copy->transform().SetParent(pathParent.get(), true);
    Path* path = copy->GetComponent<Path>();
    if (!path) throw std::runtime_error("path template \"" + tpl.name() + "\" has no Path component");
    Paths::instance->paths.emplace_back(path);
    // The level's creatures are appended to whatever list the template's Path already carries.
    for (const auto& po : p.pathObjects) path->pathObjects.push_back(po);
    // Without the shuffled mark the order set in the template stands.
    if (p.shuffled) path->objectsOrder = Path::ObjectsOrder::SHUFFLED;
    // The scale multiplies the template's own speed: 2.0 with a scale of 1.5 gives 3.0. The
    // animator speed takes the same factor, so the animation keeps pace with the movement.
    path->objectsSpeed *= p.speedScale;
    path->objectsAnimatorSpeed *= p.speedScale;
    // Runs last, once the creatures, their order and both speeds are in place.
    path->Run();
  }
  if (pathParent) {
    auto* scale = pathParent->GetComponent<Utility::TransformScale>();
    if (!scale)
      throw std::runtime_error("path parent \"" + pathParent->gameObject().name() +
                               "\" has no TransformScale");
    scale->Run();
  }
  // The hint may start five seconds after play opens. A press before then cancels this call.
  Invoke("OnUserBecomesIdle", kIdleWhenPlayOpens);
  // Set before the event fires, so its listeners already find play running.
  isRunning = true;
  onPlayOpens.Invoke();
}

// Only sets a flag; Init sees it at its next check and goes on to step 2.
void GameManager::CloseYourTargetDialog() { targetsDialogClosed_ = true; }

void GameManager::SetLevelTitleText() {
  if (levelText) levelText->SetText("LEVEL " + CommonUtil::IntToString(Level::SelectedLevelID));
}

void GameManager::SetScoreText(int value) {
  if (scoreText) scoreText->SetText("SCORE : " + std::to_string(value));
}

// The fill comes from currentLives, not from the argument, so callers must update that field
// first. With 2 lives left of 5 it is 0.4; the casts keep the fraction that whole-number division
// would drop.
void GameManager::SetLivesFillValue(int) {
  if (!livesImage) return;
  LevelsManager::Level* level = LevelsManager::instance->GetCurrentLevel();
  if (!level) throw Engine::MissingReference("current level");
  livesImage->SetFillAmount(static_cast<float>(currentLives) / static_cast<float>(level->lives));
}

// Stops calls still scheduled on the timer when this screen is switched off.
void GameManager::OnDisable() {
  if (Timer::instance) Timer::instance->CancelInvoke();
}

void GameManager::OnDestroy() {
  Engine::Screen::SetSleepTimeout(Engine::SleepTimeout::SystemSetting);
  // The cursor outlives this screen, so a finger still held while leaving would otherwise keep the
  // trail on in the next one.
  if (Cursor::instance) Cursor::instance->DisableTrail();
}

// ---- touch input -----------------------------------------------------------------------------

void GameManager::Update() { GameLoop(); }

// Turns the pointer into touches. The press is tested in its own frame and again in each later
// frame until release, so a swipe can hit several creatures along its way.
void GameManager::GameLoop() {
  Engine::Input& in = runtime().input();
  if (in.GetMouseButtonDown(0)) {
    mouseClickDown = true;
    tempClickPosition = kPressPosition;
    if (Cursor::instance) Cursor::instance->EnableTrail();
    // Drops a hint still scheduled by the last release or by the opening of play, which would
    // otherwise start under the held finger.
    CancelInvoke("OnUserBecomesIdle");
    OnUserBecomesActive();
  } else if (in.GetMouseButtonUp(0)) {
    mouseClickDown = false;
    Invoke("OnUserBecomesIdle", kIdleAfterRelease);
    if (Cursor::instance) Cursor::instance->DisableTrail();
  }
  // A touch that began on the UI (a button, a dialog, its overlay) belongs to the UI for its
  // whole length: the creatures under the heads-up display stay out of its reach.
  if (mouseClickDown && !Engine::UiInputSystem::PressBeganOverUI(runtime())) RayCast(in.mousePosition());
}

void GameManager::RayCast(Engine::Vector3 clickPosition) {
  if (!isRunning) return;
  Engine::Camera* cam = Engine::Camera::main(runtime());
  if (!cam) throw Engine::MissingReference("main Camera");
  Engine::Vector3 w = cam->ScreenToWorldPoint(clickPosition);
  Engine::Vector2 last{tempClickPosition.x, tempClickPosition.y};
  // From a tested point (1.00, 2.00), a move to (1.03, 2.00) covers 0.03 and is skipped. Going on
  // to (1.06, 2.00) makes 0.06 and is tested. The stored point changes only on a test, so slow
  // movement adds up.
  if (Engine::Vector2::Distance(last, {w.x, w.y}) < kMinimumTravel) return;
  tempClickPosition = {w.x, w.y, 0.0f};
  // With a zero direction the ray tests just this one point.
  Engine::RaycastHit2D hit = Engine::Physics2D::Raycast(runtime(), {w.x, w.y}, {0.0f, 0.0f});
  if (hit) {
    // A collider without a PathObject still ends the test here, so it takes the tap and no mark
    // appears.
    if (auto* po = hit.collider->GetComponent<PathObject>())
      po->OnHit(PathObject::DestroyMode::SMASH, destroyEffects, true);
    return;
  }
  auto* templates = Utility::TemplatesManager::instance.get();
  // The mark belongs to the frame of the press alone, so dragging across empty ground does not
  // leave a row of them.
  if (!runtime().input().GetMouseButtonDown(0) || !templates || !templates->fingerPrintTemplate) return;
  Engine::GameObject* mark = runtime().Instantiate(*templates->fingerPrintTemplate, {0, 0, 0}, {});
  if (!mark) return;
  if (fingerPrintParent) mark->transform().SetParent(fingerPrintParent.get(), true);
  Engine::Vector3 p = cam->ScreenToWorldPoint(runtime().input().mousePosition());
  mark->transform().SetPosition({p.x, p.y, 0.0f});
  // Comes after the parenting, so the mark's local scale is 1 whatever the parent did to it.
  mark->transform().SetLocalScale({1, 1, 1});
  PlaySFX(&AudioSources::fingerPrintSFX);
}

// The hint is an optional aid: a screen without one still plays.
void GameManager::OnUserBecomesActive() {
  if (!targetHint) return;
  targetHint->isRunning = false;
  targetHint->Hide();
}

void GameManager::OnUserBecomesIdle() {
  if (targetHint) targetHint->isRunning = true;
}

// ---- play state ------------------------------------------------------------------------------

void GameManager::Pause() {
  if (!isRunning) return;
  // Ends the current touch too. A finger still down when play resumes hits nothing until it is
  // pressed again, because only a new press sets this flag.
  mouseClickDown = false;
  if (Timer::instance) Timer::instance->isPaused = true;
  isRunning = false;
}

void GameManager::Resume() {
  if (Timer::instance) Timer::instance->isPaused = false;
  isRunning = true;
}

// Closes the level as won once every counter is full. Counters at 5 of 5 and 3 of 4 return at the
// second; an empty list counts as complete. Pause then clears isRunning, so another call before
// play resumes cannot save or show the win twice.
void GameManager::CheckLevelComplete() {
  if (!instance->isRunning) return;
  for (const auto& t : targetsScore)
    if (t->value != t->maxValue) return;
  if (Cursor::instance) Cursor::instance->DisableTrail();
  Pause();
  auto& levels = LevelsManager::instance->levels;
  LevelsManager::Level* level = LevelsManager::instance->GetCurrentLevel();
  if (!level) throw Engine::MissingReference("current level");
  // The level in memory gets the score and stars first; the DataManager calls below then store the
  // same values.
  level->score = levelScore;
  level->starsNumber = CommonUtil::IntNumberToLevelStarsNumberEnum(Progress::instance->starsCount);
  int selected = Level::SelectedLevelID;
  levels.at(static_cast<size_t>(selected - 1)).isLastRreached = false;
  Utility::DataManager::SaveLevelScore(level->ID, levelScore);
  Utility::DataManager::SaveLevelStars(level->ID, level->starsNumber);
  Utility::DataManager::SaveLevelLockedStatus(level->ID + 1, false);
  // The selection counts from 1 and the list from 0, so the selected number is also the index of
  // the next level: with level 3 selected, levels[3] is level 4. After the last level there is no
  // such entry and the block is skipped.
  if (selected >= 0 && selected < static_cast<int>(levels.size())) {
    LevelsManager::Level& next = levels[static_cast<size_t>(selected)];
    // Must be tested before the lock is cleared on the next line. Winning an old level again finds
    // the next one open and does not mark it as newly reached.
    if (next.isLocked) next.isLastRreached = true;
    next.isLocked = false;
  }
  // Raised only by a win on the last level while DataManager does not yet report the levels as
  // completed.
  if (!Utility::DataManager::GetLevelsCompletedValue() && selected == static_cast<int>(levels.size()))
    Levels::levelsCompleted = true;
  WinDialog* win = WinDialog::instance.operator->();
  win->SetLevelTitle("LEVEL " + CommonUtil::IntToString(selected));
  win->SetScore(static_cast<float>(levelScore));
  win->SetStars(level->starsNumber);
  // The dialog is filled in now and comes up a second later.
  win->Invoke("Show", 1.0f);
  Engine::Log::Info("Level is completed");
}

// Play closes at once, while the dialog follows a second later. Running out of lives shows its
// dialog without that delay.
void GameManager::OnTimeOut() {
  Pause();
  UIEvents::instance->Invoke("ShowTimeOutDialog", 1.0f);
}

void GameManager::OnLivesEqualsZero() {
  Pause();
  UIEvents::instance->ShowNoLivesDialog();
  Engine::Log::Info("You have no lives");
}

void GameManager::NextLevel() {
  int id = Level::SelectedLevelID;
  auto& levels = LevelsManager::instance->levels;
  // The id counts from 1, so levels[id] is the level after it. With 10 levels, id 9 looks at
  // levels[9], the tenth, and id 10 has no successor and goes to the level list.
  if (id < 1 || id >= static_cast<int>(levels.size())) {
    UIEvents::instance->LoadLevelsScene();
    return;
  }
  // A next level that is locked or cannot be played gives only the locked sound; the selection and
  // the screen stay as they are.
  if (levels[static_cast<size_t>(id)].isLocked || !levels[static_cast<size_t>(id)].playable()) {
    PlaySFX(&AudioSources::lockedSFX);
    return;
  }
  // The selection changes before the scene loads, since the new screen reads it for its title.
  Level::SelectedLevelID = id + 1;
  UIEvents::instance->LoadGameScene();
}

void GameManager::PreviousLevel() {
  int id = Level::SelectedLevelID;
  // On level 1, or with a selection outside the list, nothing happens.
  if (id >= 2 && id <= static_cast<int>(LevelsManager::instance->levels.size())) {
    Level::SelectedLevelID = id - 1;
    UIEvents::instance->LoadGameScene();
  }
}

void GameManager::Vibrate() {
  if (Settings::vibrationEnabled) Engine::Handheld::Vibrate();
}

// The names are a contract: Init and OnUserBecomesIdle are started above by these strings, so a
// rename has to change both places.
ENGINE_REGISTER(GameManager) {
  type.Field("levelText", &GameManager::levelText);
  type.Field("scoreText", &GameManager::scoreText);
  type.Field("levelScore", &GameManager::levelScore);
  type.Field("currentLives", &GameManager::currentLives);
  type.Field("destroyEffects", &GameManager::destroyEffects);
  type.Field("scoreBonusEffect", &GameManager::scoreBonusEffect);
  type.Field("scorePenaltyEffect", &GameManager::scorePenaltyEffect);
  type.Field("fingerPrintParent", &GameManager::fingerPrintParent);
  type.Field("targetHint", &GameManager::targetHint);
  type.Field("mouseClickDown", &GameManager::mouseClickDown);
  type.Field("tempClickPosition", &GameManager::tempClickPosition);
  type.Field("yourTargetDialog", &GameManager::yourTargetDialog);
  type.Field("rightPanel", &GameManager::rightPanel);
  type.Field("groundObjectsParent", &GameManager::groundObjectsParent);
  type.Field("flyObjectsParent", &GameManager::flyObjectsParent);
  type.Field("pathParent", &GameManager::pathParent);
  type.Field("livesImage", &GameManager::livesImage);
  type.Field("boosterSprites", &GameManager::boosterSprites);
  type.Field("ground", &GameManager::ground);
  type.Field("targetsScore", &GameManager::targetsScore);
  type.Field("isRunning", &GameManager::isRunning);
  type.Field("onPlayOpens", &GameManager::onPlayOpens);
  type.Routine("Init", &GameManager::Init);
  type.Method("OnUserBecomesIdle", &GameManager::OnUserBecomesIdle);
  type.Method("CloseYourTargetDialog", &GameManager::CloseYourTargetDialog);
  type.Method("Pause", &GameManager::Pause);
  type.Method("Resume", &GameManager::Resume);
  type.Method("CheckLevelComplete", &GameManager::CheckLevelComplete);
  type.Method("OnTimeOut", &GameManager::OnTimeOut);
  type.Method("OnLivesEqualsZero", &GameManager::OnLivesEqualsZero);
  type.Method("NextLevel", &GameManager::NextLevel);
  type.Method("PreviousLevel", &GameManager::PreviousLevel);
  type.Method("SetRunning", &GameManager::SetRunning);
}

}  // namespace Swatfall::Game
