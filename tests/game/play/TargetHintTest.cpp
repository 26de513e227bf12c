/*
 * Runs the target hint among hand-made creatures and checks when it shows, what it follows and
 * when it lets go. The fixture puts an image, a follower and the hint on one object, and creatures
 * are registered in the Paths pool. After Enable, picks and drops appear with the next frame,
 * while Disable acts at once. Positions are laid out around the origin, with 6.0 units inside the
 * radius and 6.01 outside.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/Image.hpp"
#include "game/paths/PathObject.hpp"
#include "game/paths/Paths.hpp"
#include "game/play/TargetHint.hpp"
#include "support/TestPaths.hpp"
#include "utility/TransformFollow2D.hpp"

namespace Swatfall::Game {
namespace {

class TargetHintTest : public testing::Test {
 protected:
  void SetUp() override {
    rt.NewScene("Test");
    paths = &rt.CreateObject("Paths").AddComponent<Paths>();
    Engine::GameObject& marker = rt.CreateObject("Hint");
    image = &marker.AddComponent<Engine::Image>();
    mover = &marker.AddComponent<Utility::TransformFollow2D>();
    // Added after the image and the follower, because the hint picks both up from its own object;
    // nothing in the fixture assigns them.
    hint = &marker.AddComponent<TargetHint>();
    rt.Frame(1.0 / 60);
  }
  Engine::GameObject& Creature(const char* name, Engine::Vector3 at, bool wanted = true) {
    Engine::GameObject& go = rt.CreateObject(name);
    go.transform().SetPosition(at);
    auto& po = go.AddComponent<PathObject>();
    po.isTarget = wanted;
    paths->AddToPool(&po);
    return go;
  }
  bool Shown() const { return image->enabled(); }

  // Owns the scene that the raw pointers below point into.
  Engine::Runtime rt{TestPaths::Data("/content")};
  Paths* paths = nullptr;
  Engine::Image* image = nullptr;
  Utility::TransformFollow2D* mover = nullptr;
  TargetHint* hint = nullptr;
};

TEST_F(TargetHintTest, HiddenUntilEnabledThenFollowsAWantedCreatureInsideTheRadius) {
  EXPECT_EQ(hint->image.get(), image);
  EXPECT_EQ(hint->transformFllow2D.get(), mover);
  EXPECT_FALSE(Shown());
  Engine::GameObject& ant = Creature("Ant", {6.0f, 0, 0});
  // Nearer than the ant but not wanted, so a hint that ignored isTarget could pick it.
  Creature("Stranger", {1, 1, 0}, false);
  rt.Frame(1.0 / 60);
  EXPECT_FALSE(Shown()) << "not running yet";

  hint->Enable();
  rt.Frame(1.0 / 60);
  EXPECT_TRUE(Shown());
  EXPECT_EQ(hint->target.get(), &ant.transform());
  EXPECT_EQ(mover->target.get(), &ant.transform());
  EXPECT_TRUE(mover->isRunning);
}

TEST_F(TargetHintTest, ACreatureThatLeavesTheRadiusOrDiesIsDroppedTheSameFrame) {
  Engine::GameObject& ant = Creature("Ant", {6.0f, 0, 0});
  hint->Enable();
  rt.Frame(1.0 / 60);
  ASSERT_EQ(hint->target.get(), &ant.transform());
  Engine::GameObject& bee = Creature("Bee", {0, 2, 0});
  // One hundredth past the radius is enough to lose the target, and the marker has to be on the
  // bee within that same frame.
  ant.transform().SetPosition({6.01f, 0, 0});
  rt.Frame(1.0 / 60);
  EXPECT_EQ(hint->target.get(), &bee.transform()) << "the only one inside now";
  EXPECT_EQ(hint->transform().position(), (Engine::Vector3{0, 2, 0}));

  // The ant still stands at 6.01, so with the bee gone no candidate is left and the marker hides.
  rt.DestroyImmediate(&bee);
  rt.Frame(1.0 / 60);
  EXPECT_FALSE(hint->target);
  EXPECT_FALSE(Shown());
  // Searching every frame: shown on the first frame one walks in.
  ant.transform().SetPosition({3, 0, 0});
  rt.Frame(1.0 / 60);
  EXPECT_TRUE(Shown());
}

TEST_F(TargetHintTest, ATargetExactlyOnTheRadiusIsKeptWhileAnotherWaitsNearer) {
  // Exactly 6 units away: the radius is inclusive, for keeping a target as well as for picking
  // one.
  Engine::GameObject& ant = Creature("Ant", {0, -6.0f, 0});
  hint->Enable();
  rt.Frame(1.0 / 60);
  ASSERT_EQ(hint->target.get(), &ant.transform());
  // A new pick would be a coin toss between the two, so sixty frames of the same target mean
  // the one on the boundary was never given up.
  Creature("Bee", {0, 1, 0});
  for (int i = 0; i < 60; ++i) {
    rt.Frame(1.0 / 60);
    ASSERT_EQ(hint->target.get(), &ant.transform()) << "frame " << i;
  }
}

TEST_F(TargetHintTest, DisableHidesAtOnceWhateverItFollowed) {
  Creature("Ant", {1, 0, 0});
  hint->Enable();
  rt.Frame(1.0 / 60);
  ASSERT_TRUE(Shown());
  hint->Disable();
  EXPECT_FALSE(Shown());
  EXPECT_FALSE(hint->target);
  EXPECT_FALSE(mover->target);
  EXPECT_FALSE(mover->isRunning);
  // The ant is still within the radius, so this frame shows that a disabled hint does not pick it
  // again.
  rt.Frame(1.0 / 60);
  EXPECT_FALSE(Shown());
}

}  // namespace
}  // namespace Swatfall::Game
