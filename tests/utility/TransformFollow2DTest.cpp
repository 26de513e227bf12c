/*
 * Checks a component that moves its object toward a target in the plane, first through the
 * one-axis Ease function and then frame by frame. Each frame lasts 0.02 s, so a step in the
 * constant-speed method is speed x 0.02, and the tests count frames to land just before and just
 * after the reach. The fixture counts reach events through a listener. Following needs both a live
 * target and a running follower, and Reset takes away both.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/Log.hpp"
#include "support/TestPaths.hpp"
#include "utility/TransformFollow2D.hpp"

namespace {

using namespace Engine;
using Swatfall::Utility::TransformFollow2D;
using FM = TransformFollow2D::FollowMethod;

// For the two blending rules t is a fraction, but for MOVE_TOWARDS it is the distance of one step.
// With s = 0.15625, going from 2 to 10 gives 2 + 8 x 0.15625 = 3.25. An unknown rule yields 0, not
// the current value 3.
TEST(TransformFollow2DEase, OneAxisStep) {
  struct Case {
    FM method;
    float current, goal, t, expected;
  } cases[] = {
      {FM::LERP, 0, 10, 0.02f, 0.2f},          // 2 percent of the gap: 10 becomes 9.8
      {FM::LERP, 0, 10, 1.5f, 10},             // t above 1 lands on the goal
      {FM::SMOOTH_STEP, 0, 10, 0.5f, 5},       // 3s^2 - 2s^3 at 0.5
      {FM::SMOOTH_STEP, 2, 10, 0.25f, 3.25f},  // s = 0.15625
      {FM::SMOOTH_STEP, 2, 10, 2.0f, 10},
      {FM::MOVE_TOWARDS, 0, 10, 0.1f, 0.1f},  // speed 5 at 0.02 s
      {FM::MOVE_TOWARDS, 0, -10, 0.1f, -0.1f},
      {FM::MOVE_TOWARDS, 9.95f, 10, 0.1f, 10},  // closer than a step: exactly on the goal
      {static_cast<FM>(7), 3, 10, 0.1f, 0},     // unknown rule
  };
  for (const auto& c : cases)
    EXPECT_NEAR(TransformFollow2D::Ease(c.method, c.current, c.goal, c.t), c.expected, 1e-5f)
        << static_cast<int>(c.method) << " from " << c.current << " t " << c.t;
}

struct TransformFollow2DTest : ::testing::Test {
  Runtime rt{TestPaths::Data("/paths-content")};
  GameObject* target = nullptr;
  TransformFollow2D* follow = nullptr;
  int reached = 0;

  void SetUp() override {
    rt.NewScene("Follow");
    target = &rt.CreateObject("Target");
    auto& go = rt.CreateObject("Marker");
    follow = &go.AddComponent<TransformFollow2D>();
    follow->target = Ref<Transform>(&target->transform());
    follow->onReachTargeEvent.AddListener([this] { ++reached; });
  }
  Transform& me() { return follow->transform(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt.Frame(0.02);  // smoothed frame time stays 0.02
  }
};

TEST_F(TransformFollow2DTest, LerpClosesAFractionPerFrameOnEachAxis) {
  target->transform().SetPosition({10, -10, 0});
  me().SetPosition({0, 0, 3});
  Frames(1);
  EXPECT_NEAR(me().position().x, 0.2f, 1e-5f);
  EXPECT_NEAR(me().position().y, -0.2f, 1e-5f);
  // The depth stays at 3 although the target is at 0: only x and y are followed.
  EXPECT_EQ(me().position().z, 3.0f);
  EXPECT_EQ(reached, 0);
}

TEST_F(TransformFollow2DTest, ReachStopsFollowingUnlessContinuous) {
  for (bool continuous : {false, true}) {
    SCOPED_TRACE(continuous);
    reached = 0;
    // Reset drops the target and stops the follower, so the target has to be assigned and Move
    // called again before the frames.
    follow->Reset();
    follow->target = Ref<Transform>(&target->transform());
    follow->Move();
    follow->continuousFollow = continuous;
    follow->followMethod = FM::MOVE_TOWARDS;
    follow->speed = 4;  // 0.08 a frame
    target->transform().SetPosition({1, 0, 0});
    me().SetPosition({0, 0, 0});
    // Eleven steps of 0.08 make 0.88, which leaves a gap of 0.12, still outside 0.1. The twelfth
    // leaves 0.04.
    Frames(11);
    EXPECT_FALSE(follow->reachedTarget);
    Frames(1);  // 0.96: within 0.1
    EXPECT_TRUE(follow->reachedTarget);
    EXPECT_EQ(reached, 1);
    target->transform().SetPosition({1, 0.05f, 0});
    Frames(3);
    // A continuous follower fires the event on each frame within reach, so 1 + 3 = 4. Otherwise
    // the first reach ends the movement, and the target's later shift in y is ignored.
    EXPECT_EQ(reached, continuous ? 4 : 1);
    EXPECT_NEAR(me().position().y, continuous ? 0.05f : 0.0f, 1e-5f);
  }
}

TEST_F(TransformFollow2DTest, UnfollowedAxisDoesNotCountForTheReach) {
  follow->followY = false;
  follow->followMethod = FM::MOVE_TOWARDS;
  // 50 x 0.02 is 1 a frame, so two frames cover the distance in x. The 30 units left in y neither
  // move the object nor hold back the reach.
  follow->speed = 50;
  target->transform().SetPosition({2, 30, 0});
  Frames(2);
  EXPECT_EQ(me().position(), Vector3(2, 0, 0));
  EXPECT_TRUE(follow->reachedTarget);
}

TEST_F(TransformFollow2DTest, OffsetMirrorsWithFacingAndWidensTheReach) {
  follow->followOffset = {1, 0};
  follow->followMethod = FM::MOVE_TOWARDS;
  follow->speed = 4;  // 0.08 a frame
  // The reach is measured to the target itself, which stays 1 away even from the goal at 2, so the
  // radius has to include the offset. Without continuous following the object would stop at 1.92
  // and not arrive at 2.
  follow->continuousFollow = true;
  me().SetLocalScale({-1, 1, 1});  // facing left: the goal is target.x - 1
  target->transform().SetPosition({3, 0, 0});
  Frames(23);
  EXPECT_FALSE(follow->reachedTarget);  // 1.84: 1.16 from the target
  Frames(1);
  EXPECT_TRUE(follow->reachedTarget);  // 1.92: inside the radius 0.1 + 1
  Frames(20);
  EXPECT_EQ(me().position().x, 2.0f);
}

TEST_F(TransformFollow2DTest, FollowSignFacesTheTarget) {
  struct Case {
    float targetX;
    // Turning changes only the sign of the x scale and keeps its size of 2.
    float scaleX;
  } cases[] = {{5, 2}, {-5, -2}, {0, -2}};  // level with it counts as left
  follow->applyFollowSign = true;
  follow->followX = false;  // stay put, only turn
  follow->followY = false;
  for (const auto& c : cases) {
    me().SetLocalScale({2, 1, 1});
    target->transform().SetPosition({c.targetX, 40, 0});
    // With neither axis followed nothing counts against the reach, so a frame can set this flag.
    // Clearing it keeps the follower active for the next case.
    follow->reachedTarget = false;
    Frames(1);
    EXPECT_EQ(me().localScale().x, c.scaleX) << c.targetX;
  }
}

TEST_F(TransformFollow2DTest, MissingTargetOrResetStandsStill) {
  target->transform().SetPosition({5, 5, 0});
  follow->Reset();
  EXPECT_FALSE(follow->target);
  EXPECT_FALSE(follow->isRunning);
  Frames(3);
  EXPECT_EQ(me().position(), Vector3(0, 0, 0));

  follow->target = Ref<Transform>(&target->transform());
  follow->Move();
  // Here the follower is running and its target disappears, the second way to have nothing to
  // follow. It must stay put and not head for a stale position.
  rt.DestroyImmediate(target);
  Frames(3);
  EXPECT_EQ(me().position(), Vector3(0, 0, 0));
}

TEST_F(TransformFollow2DTest, OnReachTargetLogsNameAndTime) {
  LogCapture log;
  Frames(2);
  follow->OnReachTarget();
  // The time is that of the runtime, two frames of 0.02 s, and the name is the one given to the
  // follower's object in SetUp.
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Marker reached target at 0.04"));
}

}  // namespace
