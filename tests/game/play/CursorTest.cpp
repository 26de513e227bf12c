/*
 * Checks the play scene's cursor by feeding presses, moves and releases to the runtime's input and
 * looking at the scene afterwards. Input takes effect when a frame runs, so the tests call Frame
 * after a change before they read the cursor's position, its trail or the finger marks. Expected
 * places are computed from screen pixels by World, through the same main camera that shows the
 * scene. The runtime and the Object and RunSeconds helpers come from the base fixture.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/Input.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TrailRenderer.hpp"
#include "game/PlaySceneFixture.hpp"
#include "game/play/Cursor.hpp"
#include "game/play/FingerPrint.hpp"
#include "game/play/GameManager.hpp"

namespace Swatfall::Game {
namespace {

class CursorTest : public GameTest::PlaySceneTest {
 protected:
  // The base set-up creates the runtime, so it goes first. One frame then runs before the cursor
  // is fetched, and the null check guards the dereference after it.
  void SetUp() override {
    PlaySceneTest::SetUp();
    rt->Frame(1.0 / 60);
    cursor = Cursor::instance.get();
    ASSERT_NE(cursor, nullptr);
    trail = cursor->trailRenderer.get();
  }
  // Drops the camera's depth so that distances are measured in the plane z = 0.
  Engine::Vector3 World(Engine::Vector2 screen) {
    Engine::Vector3 w = Engine::Camera::main(*rt)->ScreenToWorldPoint({screen.x, screen.y, 0});
    return {w.x, w.y, 0};
  }
  static float Gap(Engine::Vector3 a, Engine::Vector3 b) { return Engine::Vector3::Distance(a, b); }
  std::vector<FingerPrint*> Marks() { return rt->FindObjectsOfType<FingerPrint>(); }

  Cursor* cursor = nullptr;
  Engine::GameObject* trail = nullptr;
};

TEST_F(CursorTest, TheTrailFollowsThePointerWhileTheFingerIsHeld) {
  EXPECT_FALSE(trail->activeSelf());
  rt->input().Press({300, 900});
  rt->Frame(1.0 / 60);
  EXPECT_TRUE(trail->activeSelf());
  EXPECT_LT(Gap(cursor->transform().position(), World({300, 900})), 1e-4f);
  for (int i = 1; i <= 10; ++i) {
    // Ten steps of 40 pixels carry the pointer from x 300 to 700, the point compared below.
    rt->input().Move({300.0f + 40.0f * i, 900});
    rt->Frame(1.0 / 60);
  }
  auto* renderer = trail->GetComponent<Engine::TrailRenderer>();
  EXPECT_GE(renderer->positionCount(), 5u);
  const Engine::Vector3 here = World({700, 900});
  EXPECT_LT(Gap(cursor->transform().position(), here), 1e-4f);
  EXPECT_EQ(cursor->pos, cursor->transform().position());
  const Engine::Vector2 last = renderer->GetPosition(renderer->positionCount() - 1);
  // Looser than the cursor's own check: the trail's newest point may be up to half a world unit
  // from the pointer.
  EXPECT_LT(Engine::Vector2::Distance(last, here), 0.5f);
  rt->input().Release();
  rt->Frame(1.0 / 60);
  EXPECT_FALSE(trail->activeSelf());
}

TEST_F(CursorTest, ADisabledCursorNeitherMovesNorShowsATrailButCanStillSwitchItOff) {
  cursor->isEnabled = false;
  const Engine::Vector3 before = cursor->transform().position();
  rt->input().Press({100, 100});
  rt->Frame(1.0 / 60);
  EXPECT_EQ(cursor->transform().position(), before);
  EXPECT_FALSE(trail->activeSelf());
  // Switched on directly, since the disabled cursor left it off and DisableTrail needs something
  // to undo.
  trail->SetActive(true);
  cursor->DisableTrail();
  EXPECT_FALSE(trail->activeSelf());
}

TEST_F(CursorTest, OffAPhoneAnEnabledCursorKeepsItsPicture) {
  EXPECT_TRUE(cursor->GetComponent<Engine::SpriteRenderer>()->enabled());
  EXPECT_TRUE(cursor->shadow->gameObject().activeSelf());
}

TEST_F(CursorTest, LoadingThePlaySceneAgainKeepsTheFirstCursor) {
  ASSERT_TRUE(rt->LoadSceneNow("Game"));
  rt->Frame(1.0 / 60);
  EXPECT_EQ(Cursor::instance.get(), cursor);
  // The reloaded scene brings its own cursor, and one frame later just one is left, the first.
  EXPECT_EQ(rt->FindObjectsOfType<Cursor>().size(), 1u);
}

TEST_F(CursorTest, ATapOnEmptyGroundLeavesAMarkThatRemovesItself) {
  rt->input().Press({540, 960});  // while the targets dialog is up: nothing
  rt->Frame(1.0 / 60);
  rt->input().Release();
  EXPECT_TRUE(Marks().empty());
  // Waits at most 600 frames, ten seconds, for play to open; the assertion after it catches a
  // level that did not.
  for (int i = 0; i < 600 && !GameManager::instance->IsRunning(); ++i) rt->Frame(1.0 / 60);
  ASSERT_TRUE(GameManager::instance->IsRunning());

  rt->input().Press({200, 300});  // away from the star bar's colliders
  rt->Frame(1.0 / 60);
  auto marks = Marks();
  ASSERT_EQ(marks.size(), 1u);
  // An engine reference tests false once its object is destroyed, which the last check relies on;
  // a raw pointer would dangle.
  Engine::Ref<Engine::GameObject> mark(&marks[0]->gameObject());
  EXPECT_EQ(mark->transform().parent(), &Object("Marks").transform());
  EXPECT_LT(Gap(mark->transform().position(), World({200, 300})), 1e-4f);
  // Dragging on leaves no second mark.
  rt->input().Move({400, 300});
  rt->Frame(1.0 / 60);
  EXPECT_EQ(Marks().size(), 1u);
  // The end of its animation calls DestroyInstance.
  RunSeconds(0.6);
  EXPECT_FALSE(mark);
}

}  // namespace
}  // namespace Swatfall::Game
