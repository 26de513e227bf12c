// The play screen's touch handling: a held finger hit-tests the world under it and squashes the
// creatures it finds, a press on empty ground leaves one tap mark, and touching drives the idle
// hint. Runs on the small play screen; creatures are a box and a PathObject placed by hand in
// the lower half of the view, clear of the star bar.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/platform/Input.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Text.hpp"
#include "game/PlaySceneFixture.hpp"
#include "game/paths/PathObject.hpp"
#include "game/paths/Paths.hpp"
#include "game/play/FingerPrint.hpp"
#include "game/play/GameManager.hpp"
#include "game/play/TargetHint.hpp"
#include "game/play/TargetScore.hpp"
#include "game/ui/Dialog.hpp"
#include "game/ui/WinDialog.hpp"
#include "tests/utility/StoreTestSupport.hpp"

namespace Swatfall::Game {
namespace {

using Engine::Ref;
using Engine::Vector2;
using Engine::Vector3;
using Utility::LevelsManager;

constexpr double kFrame = 1.0 / 60.0;

class TouchInputTest : public GameTest::PlaySceneTest {
 protected:
  void SetUp() override {
    // 9:16 at ten world units of half height: 96 pixels a world unit.
    Engine::Screen::SetSize(1080, 1920);
    PlaySceneTest::SetUp();
    rt->Frame(kFrame);
    gm = GameManager::instance.get();
    ASSERT_NE(gm, nullptr);
  }
  void TearDown() override {
    rt->input().Release();
    PlaySceneTest::TearDown();
    Engine::Screen::SetSize(oldWidth, oldHeight);
  }

  /// Runs frames until the your-targets dialog has gone and play is open.
  void OpenPlay() {
    for (int i = 0; i < 600 && !gm->IsRunning(); ++i) rt->Frame(kFrame);
    ASSERT_TRUE(gm->IsRunning());
  }
  /// A counter of the level's first target; the level itself has none, so it is added after
  /// start-up. With one counter not full no squash can win the level.
  TargetScore& Counter(int max, int value = 0) {
    LevelsManager::Level::Target t;
    t.count = max;
    level().targets.push_back(t);
    Engine::GameObject& go = rt->CreateObject("Counter");
    auto& score = go.AddComponent<TargetScore>();
    score.scoreText = Ref<Engine::Text>(&go.AddComponent<Engine::Text>());
    score.maxValue = max;
    score.value = value;
    gm->targetsScore.emplace_back(&score);
    return score;
  }
  /// A creature one world unit square; wanted ones count on counter 0.
  Ref<PathObject> Creature(const std::string& name, Vector2 at, bool wanted) {
    Engine::GameObject& go = rt->CreateObject(name);
    go.transform().SetPosition({at.x, at.y, 0});
    go.AddComponent<Engine::BoxCollider2D>().SetSize({1.0f, 1.0f});
    auto& po = go.AddComponent<PathObject>();
    po.isTarget = wanted;
    po.targetIndex = wanted ? 0 : -1;
    Paths::instance->AddToPool(&po);
    return Ref<PathObject>(&po);
  }
  static bool Squashed(const Ref<PathObject>& po) { return !po || po->IsDestroying(); }

  Vector2 ScreenOf(Vector2 world) {
    Vector3 s = Engine::Camera::main(*rt)->WorldToScreenPoint({world.x, world.y, 0});
    return {s.x, s.y};
  }
  /// One frame; a tap mark removes itself after half a second, so every one seen is kept.
  void Step() {
    rt->Frame(kFrame);
    for (FingerPrint* m : rt->FindObjectsOfType<FingerPrint>()) marksSeen.insert(m->GetInstanceID());
  }
  void Press(Vector2 world) {
    rt->input().Press(ScreenOf(world));
    Step();
  }
  void MoveTo(Vector2 world) {
    rt->input().Move(ScreenOf(world));
    Step();
  }
  void Release() {
    rt->input().Release();
    Step();
  }
  /// Drags the held finger in a straight line in steps of `step` world units, a frame each.
  void DragTo(Vector2 from, Vector2 to, float step = 0.2f) {
    const float length = Vector2::Distance(from, to);
    const int steps = static_cast<int>(length / step) + 1;
    for (int i = 1; i <= steps; ++i) {
      const float f = static_cast<float>(i) / static_cast<float>(steps);
      MoveTo({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
    }
  }
  std::vector<FingerPrint*> Marks() { return rt->FindObjectsOfType<FingerPrint>(); }
  Dialog& NoLivesDialog() { return *Object("NoLivesDialog").GetComponent<Dialog>(); }

  std::set<int> marksSeen;
  UtilityTest::TempStore store;  // a win stores the level; keep it off the real store
  GameManager* gm = nullptr;
  int oldWidth = Engine::Screen::width(), oldHeight = Engine::Screen::height();
};

// ---- hits ------------------------------------------------------------------------------------

// Started on empty ground: one mark at the press, then every creature on the way is squashed,
// wanted or not, each with its own score and lives rule.
TEST_F(TouchInputTest, ADragFromEmptyGroundSquashesEveryCreatureItCrosses) {
  OpenPlay();
  TargetScore& counter = Counter(5);
  gm->currentLives = 3;
  const int scoreBefore = gm->levelScore;
  Ref<PathObject> a = Creature("A", {-3, -6}, true);
  Ref<PathObject> b = Creature("B", {0, -6}, false);
  Ref<PathObject> c = Creature("C", {3, -6}, true);
  Ref<PathObject> offLine = Creature("OffLine", {0, -4}, true);

  Press({-4.5f, -6});
  ASSERT_EQ(Marks().size(), 1u);
  EXPECT_FALSE(Squashed(a));
  DragTo({-4.5f, -6}, {4.5f, -6});

  EXPECT_TRUE(Squashed(a));
  EXPECT_TRUE(Squashed(b));
  EXPECT_TRUE(Squashed(c));
  EXPECT_FALSE(Squashed(offLine));
  EXPECT_EQ(counter.value, 2);
  EXPECT_EQ(gm->currentLives, 2);
  EXPECT_EQ(gm->levelScore, scoreBefore + 10 + 10 - 5);
  EXPECT_EQ(marksSeen.size(), 1u) << "the empty ground after the creatures leaves no mark";
  EXPECT_TRUE(gm->IsRunning());
  // A squashed creature lies there a while but is no longer found: dragging back costs nothing.
  DragTo({4.5f, -6}, {-4.5f, -6});
  EXPECT_EQ(counter.value, 2);
  EXPECT_EQ(gm->currentLives, 2);
}

// No test runs until the finger has moved 0.05 world units from the last tested point; a move
// too short to test does not become the new reference either.
TEST_F(TouchInputTest, AStillFingerSquashesNothingThatWalksUnderIt) {
  OpenPlay();
  Counter(5);
  const Vector2 finger{1, -6};
  Ref<PathObject> walker = Creature("Walker", {-2, -6}, true);
  Press(finger);
  for (int i = 1; i <= 30; ++i) {
    walker->transform().SetPosition({-2.0f + 0.1f * static_cast<float>(i), -6, 0});
    rt->Frame(kFrame);
  }
  ASSERT_EQ(walker->transform().position().x, 1.0f);
  EXPECT_FALSE(Squashed(walker)) << "right under the finger, but the finger has not moved";

  MoveTo({finger.x + 0.03f, finger.y});
  MoveTo({finger.x + 0.04f, finger.y});
  EXPECT_FALSE(Squashed(walker)) << "0.04 from the last test";
  MoveTo({finger.x + 0.06f, finger.y});
  EXPECT_TRUE(Squashed(walker)) << "0.06 from the last test, though only 0.02 from the previous frame";
  EXPECT_EQ(gm->tempClickPosition.z, 0.0f);
  EXPECT_NEAR(gm->tempClickPosition.x, finger.x + 0.06f, 1e-3f);
  EXPECT_NEAR(gm->tempClickPosition.y, finger.y, 1e-3f);
}

// Every press forgets where the last touch was tested: a press exactly where the previous
// touch ended is tested at once.
TEST_F(TouchInputTest, TheFirstTestOfATouchIsNeverSkipped) {
  OpenPlay();
  Counter(5);
  const Vector2 spot{-2, -5};
  Press({-3, -5});
  DragTo({-3, -5}, spot);
  Release();
  Ref<PathObject> ant = Creature("Ant", spot, true);
  rt->Frame(kFrame);
  EXPECT_FALSE(Squashed(ant)) << "nothing is tested while no finger is down";

  Press(spot);
  EXPECT_TRUE(Squashed(ant));
  EXPECT_EQ(marksSeen.size(), 1u) << "only the first touch began on empty ground";
  // Held there: the next frames test nothing new.
  Ref<PathObject> late = Creature("Late", spot, true);
  for (int i = 0; i < 10; ++i) rt->Frame(kFrame);
  EXPECT_FALSE(Squashed(late));
}

// A mark only for a press over empty ground; a touch that begins on a creature leaves none,
// however far it is dragged over empty ground, and a long drag leaves just its first mark.
TEST_F(TouchInputTest, OnlyAPressOverEmptyGroundLeavesATapMark) {
  OpenPlay();
  Counter(5);
  Ref<PathObject> ant = Creature("Ant", {-2, -6}, true);
  Press({-2, -6});
  DragTo({-2, -6}, {2, -6});
  Release();
  EXPECT_TRUE(Squashed(ant));
  EXPECT_TRUE(marksSeen.empty());

  const Vector2 start{3, -3};
  Press(start);
  auto marks = Marks();
  ASSERT_EQ(marks.size(), 1u);
  const Vector3 at = marks[0]->transform().position();
  EXPECT_NEAR(at.x, start.x, 1e-3f);
  EXPECT_NEAR(at.y, start.y, 1e-3f);
  EXPECT_EQ(at.z, 0.0f);
  EXPECT_EQ(marks[0]->transform().parent(), &Object("Marks").transform());
  EXPECT_EQ(marks[0]->transform().localScale(), (Vector3{1, 1, 1}));
  DragTo(start, {-3, -3});
  DragTo({-3, -3}, {-3, -7});
  Release();
  EXPECT_EQ(marksSeen.size(), 1u);
}

// ---- the level's end -------------------------------------------------------------------------

struct LastLifeCase {
  const char* label;
  int lives;
  bool won;
};
void PrintTo(const LastLifeCase& c, std::ostream* os) { *os << c.label; }

class TouchInputLivesTest : public TouchInputTest, public testing::WithParamInterface<LastLifeCase> {};

// The only counter is already full, so a squash that leaves play open wins the level; a squash
// that takes the last life closes play first, and the same check then wins nothing.
TEST_P(TouchInputLivesTest, ASquashOfANonTargetWinsOnlyIfALifeIsLeft) {
  const LastLifeCase& c = GetParam();
  OpenPlay();
  Counter(1, 1);
  gm->currentLives = c.lives;
  Ref<PathObject> decoy = Creature("Decoy", {0, -6}, false);
  Ref<PathObject> other = Creature("Other", {2, -6}, false);
  Press({0, -6});
  EXPECT_TRUE(Squashed(decoy));
  EXPECT_EQ(gm->currentLives, c.lives - 1);
  EXPECT_FALSE(gm->IsRunning());
  // Play is closed: the rest of the drag squashes nothing.
  DragTo({0, -6}, {2, -6});
  EXPECT_FALSE(Squashed(other));
  RunSeconds(1.2);
  EXPECT_EQ(WinDialog::instance->visible, c.won);
  EXPECT_EQ(log.Count(Engine::LogLevel::Info, "Level is completed"), c.won ? 1 : 0);
  EXPECT_EQ(NoLivesDialog().visible, !c.won);
  EXPECT_EQ(log.Count(Engine::LogLevel::Info, "You have no lives"), c.won ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(TouchInput, TouchInputLivesTest,
                         testing::Values(LastLifeCase{"ALifeToSpareLetsTheFullCounterWin", 2, true},
                                         LastLifeCase{"TheLastLifeOpensNoLivesAndNoWin", 1, false}),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- closed play -----------------------------------------------------------------------------

TEST_F(TouchInputTest, NothingIsHitAndNoMarkIsLeftWhilePlayIsClosed) {
  Counter(5);
  Ref<PathObject> ant = Creature("Ant", {0, -6}, true);
  ASSERT_FALSE(gm->IsRunning()) << "the your-targets dialog is up";
  Press({-2, -6});  // empty ground
  DragTo({-2, -6}, {0, -6});
  Release();
  Press({0, -6});  // on the creature
  Release();
  EXPECT_FALSE(Squashed(ant));
  EXPECT_TRUE(marksSeen.empty());

  OpenPlay();
  gm->Pause();
  Press({-2, -6});
  DragTo({-2, -6}, {0, -6});
  Release();
  EXPECT_FALSE(Squashed(ant));
  EXPECT_EQ(marksSeen.size(), 0u);
  // A pause drops a held finger: after resuming, that finger tests nothing until the next
  // press.
  gm->Resume();
  Press({-2, -6});
  gm->Pause();
  gm->Resume();
  DragTo({-2, -6}, {0.5f, -6});
  EXPECT_FALSE(Squashed(ant));
  Release();
  Press({0.5f, -6});
  EXPECT_TRUE(Squashed(ant));
}

// ---- the idle hint ---------------------------------------------------------------------------

TEST_F(TouchInputTest, TheHintWakesFiveSecondsAfterPlayOpensAndThreeAfterEachRelease) {
  TargetHint& hint = *gm->targetHint;
  OpenPlay();
  EXPECT_FALSE(hint.isRunning);
  RunSeconds(4.9);
  EXPECT_FALSE(hint.isRunning);
  RunSeconds(0.2);
  EXPECT_TRUE(hint.isRunning);

  Press({-3, -6});
  EXPECT_FALSE(hint.isRunning) << "a press stops it";
  Release();
  RunSeconds(2.0);
  Press({-3, -6});  // before the three seconds are up: the pending wake is cancelled
  RunSeconds(2.0);
  EXPECT_FALSE(hint.isRunning) << "still held";
  Release();
  RunSeconds(2.9);
  EXPECT_FALSE(hint.isRunning);
  RunSeconds(0.2);
  EXPECT_TRUE(hint.isRunning);

  // Closed play still drives the hint.
  gm->Pause();
  Press({-3, -6});
  EXPECT_FALSE(hint.isRunning);
  Release();
  RunSeconds(3.1);
  EXPECT_TRUE(hint.isRunning);
}

}  // namespace
}  // namespace Swatfall::Game
