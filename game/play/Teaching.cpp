/*
 * Teaches two lessons during play: squash the wanted creatures, and spare the others. Start
 * decides which lessons are still due, and Update then watches the game manager's counters and
 * lives for the moment each one is learnt or needed. Until the first squash a hand follows one
 * wanted creature, held in followed_, beside a line of text. Finished lessons are saved through
 * DataManager, so that a later Start can leave them out.
 */
#include "game/play/Teaching.hpp"

#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Text.hpp"
#include "game/paths/PathObject.hpp"
#include "game/paths/Paths.hpp"
#include "game/play/GameManager.hpp"
#include "game/play/TargetScore.hpp"
#include "utility/DataManager.hpp"
#include "utility/LevelsManager.hpp"

namespace Swatfall::Game {

using Utility::DataManager;
using Lesson = DataManager::Lesson;

namespace {

// A creature counts only while its own counter still has room: once that counter is full, the hand
// must not point at its kind any more.
bool Wanted(const PathObject& po, const GameManager& gm) {
  if (po.IsDestroying() || !po.isTarget || po.targetIndex < 0 ||
      static_cast<size_t>(po.targetIndex) >= gm.targetsScore.size())
    return false;
  const auto& counter = gm.targetsScore[static_cast<size_t>(po.targetIndex)];
  return counter && !counter->IsFull();
}

bool AnySquashed(const GameManager& gm) {
  for (const auto& counter : gm.targetsScore)
    if (counter && counter->value > 0) return true;
  return false;
}

void SetActive(const Engine::Ref<Engine::GameObject>& object, bool on) {
  if (object && object->activeSelf() != on) object->SetActive(on);
}

}  // namespace

// Both lessons can be due on level 1; the spare lesson alone reaches on to lastSpareLevel.
void Teaching::Start() {
  const int level = Utility::LevelsManager::Level::SelectedLevelID;
  teachSquash_ = level == 1 && !DataManager::IsLessonTaught(Lesson::SQUASH);
  teachSpare_ = level >= 1 && level <= lastSpareLevel && !DataManager::IsLessonTaught(Lesson::SPARE);
  Show(false, nullptr);
}

void Teaching::Update() {
  const GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  // Runs before the isRunning check, so a squash or lost life is still noted in a frame where play
  // has stopped, and lastLives_ stays current.
  NoteSquashes(*gm);
  // Paused, a dialog open or the level over: play is not open, so nothing to point at.
  if (!gm->isRunning) {
    Show(false, nullptr);
    return;
  }
  // The spare line takes precedence over the squash line while its time runs, but the hand goes on
  // pointing if the squash lesson is still open.
  const bool sparing = time().timeAsDouble() < spareUntil_;
  if (teachSquash_) FollowWanted(*gm);
  const bool pointing = teachSquash_ && followed_;
  if (sparing)
    Show(pointing, &spareLine);
  else if (teachSquash_)
    Show(pointing, &squashLine);
  else
    Show(false, nullptr);
}

void Teaching::NoteSquashes(const GameManager& gm) {
  if (teachSquash_ && AnySquashed(gm)) {
    teachSquash_ = false;
    followed_.reset();
    DataManager::SaveLessonTaught(Lesson::SQUASH);
  }
  // Only a wrong squash takes a life.
  if (teachSpare_ && livesSeen_ && gm.currentLives < lastLives_) {
    teachSpare_ = false;
    spareUntil_ = time().timeAsDouble() + spareSeconds;
    DataManager::SaveLessonTaught(Lesson::SPARE);
  }
  lastLives_ = gm.currentLives;
  livesSeen_ = true;
}

void Teaching::FollowWanted(const GameManager& gm) {
  // The same creature is kept until it is gone, no longer wanted or out of view, so the hand does
  // not hop between candidates.
  if (!followed_ || !Wanted(*followed_, gm) || !InView(*followed_))
    followed_ = Engine::Ref<PathObject>(FirstWantedInView(gm));
  if (!followed_ || !hand) return;
  const Engine::Vector3 p = followed_->transform().position();
  hand->transform().SetPosition({p.x + handOffset.x, p.y + handOffset.y, hand->transform().position().z});
}

// Without a main camera nothing is in view, so no creature is followed and the hand stays hidden.
// Without a rect hand, the creature's own position decides alone.
bool Teaching::InView(const PathObject& po) const {
  const Engine::Camera* cam = Engine::Camera::main(runtime());
  if (!cam) return false;
  const Engine::Vector2 size = Engine::Camera::ScreenSize();
  const auto onScreen = [&](Engine::Vector3 world) {
    const Engine::Vector3 s = cam->WorldToScreenPoint(world);
    return s.x >= 0.0f && s.y >= 0.0f && s.x <= size.x && s.y <= size.y;
  };
  const Engine::Vector3 p = po.transform().position();
  if (!onScreen(p)) return false;
  // The whole hand must fit on screen where it would rest, so it never points from off the edge.
  auto* rect = hand ? dynamic_cast<Engine::RectTransform*>(&hand->transform()) : nullptr;
  if (!rect) return true;
  Engine::Vector2 corners[4];
  rect->GetWorldCorners(corners);
  // Each corner is carried over from where the hand is now to where it would rest. With the hand
  // at x = 2, a corner at x = 3, a creature at x = 4 and an offset of 0.5, the corner tested is at
  // 5.5.
  const Engine::Vector3 at = rect->position();
  for (const Engine::Vector2& c : corners)
    if (!onScreen({p.x + handOffset.x + c.x - at.x, p.y + handOffset.y + c.y - at.y, p.z})) return false;
  return true;
}

PathObject* Teaching::FirstWantedInView(const GameManager& gm) const {
  if (!Paths::instance) return nullptr;
  // The pool is in spawn order: the first one in view is the one the player meets first.
  for (const auto& ref : Paths::instance->pathObjectPool())
    if (PathObject* po = ref.get(); po && Wanted(*po, gm) && InView(*po)) return po;
  return nullptr;
}

bool Teaching::HandShown() const { return hand && hand->activeSelf(); }
bool Teaching::LineShown() const { return line && line->activeSelf(); }

// A null text hides the line and leaves its last wording in place. This is called every frame, so
// the label is set only when the wording differs.
void Teaching::Show(bool handShown, const std::string* text) {
  SetActive(hand, handShown);
  SetActive(line, text != nullptr);
  if (text && lineText && lineText->text() != *text) lineText->SetText(*text);
}

ENGINE_REGISTER(Teaching) {
  type.Field("hand", &Teaching::hand);
  type.Field("line", &Teaching::line);
  type.Field("lineText", &Teaching::lineText);
  type.Field("squashLine", &Teaching::squashLine);
  type.Field("spareLine", &Teaching::spareLine);
  type.Field("handOffset", &Teaching::handOffset);
  type.Field("spareSeconds", &Teaching::spareSeconds);
  type.Field("lastSpareLevel", &Teaching::lastSpareLevel);
}

}  // namespace Swatfall::Game
