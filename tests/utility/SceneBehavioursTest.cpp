/*
 * Runs small scene behaviours that spin, remove, resize and scale objects, and reads the result
 * from the transform, the collider or the log. Most tests advance whole frames of a fixed 0.02 s,
 * so expected values follow from the frame count; others call Init or Run directly and need no
 * frame. Each test gets a new scene, but the screen size is global and has to be put back.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/Camera.hpp"
#include "support/TestPaths.hpp"
#include "utility/Destroy.hpp"
#include "utility/FillBoxCollider2D.hpp"
#include "utility/Rotate.hpp"
#include "utility/TransformScale.hpp"

namespace {

using namespace Engine;
namespace U = Swatfall::Utility;

struct SceneBehavioursTest : ::testing::Test {
  Runtime rt{TestPaths::Data("/paths-content")};
  void SetUp() override { rt.NewScene("Behaviours"); }
  void Frames(int n, double dt = 0.02) {
    for (int i = 0; i < n; ++i) rt.Frame(dt);
  }
};

TEST_F(SceneBehavioursTest, RotateSpinsInTheScreenPlaneWhileEnabled) {
  struct Case {
    bool enabled;
    float speed, expectedZ;
  } cases[] = {{true, 10, 1}, {true, -10, 359}, {false, 10, 0}};  // 5 frames of 0.02 s
  // Speed is in degrees per second: 10 over 5 x 0.02 s = 0.1 s turns by 1 degree. A negative turn
  // reads back wrapped, so -1 appears as 359.
  for (const auto& c : cases) {
    auto& go = rt.CreateObject("Spinner");
    auto& r = go.AddComponent<U::Rotate>();
    r.Enabled = c.enabled;
    r.speed = c.speed;
    Frames(5);
    EXPECT_NEAR(go.transform().eulerAngles().z, c.expectedZ, 1e-3f) << c.speed << " " << c.enabled;
    EXPECT_EQ(go.transform().localEulerAngles().x, 0.0f);
    rt.DestroyImmediate(&go);
  }
}

TEST_F(SceneBehavioursTest, DestroyRemovesItsObjectAfterTheDelay) {
  auto& now = rt.CreateObject("Now");
  now.AddComponent<U::Destroy>();
  auto& later = rt.CreateObject("Later");
  later.AddComponent<U::Destroy>().time = 2.5f;
  // Refs are needed because the objects vanish during the frames; a plain reference could not be
  // asked whether its object still exists.
  Ref<GameObject> a(&now), b(&later);
  Frames(1);
  EXPECT_FALSE(a);  // at the end of its first frame
  // The delay runs from the first frame: 2.5 / 0.02 = 125 frames after it. The object is still
  // there after frame 125 and gone after frame 126.
  Frames(124);      // 2.5 s after the first frame, less one frame
  EXPECT_TRUE(b);
  Frames(1);
  EXPECT_FALSE(b);
}

TEST_F(SceneBehavioursTest, FillBoxCollider2DSizesEveryBoxToTheRectangle) {
  auto& go = rt.CreateObject("Button", nullptr, true);
  // The cast is valid only for an object created with a rectangle, which the third argument of
  // CreateObject asks for.
  auto& rect = static_cast<RectTransform&>(go.transform());
  rect.SetSizeDelta({200, 80});
  auto& a = go.AddComponent<BoxCollider2D>();
  auto& b = go.AddComponent<BoxCollider2D>();
  a.SetOffset({3, 4});
  auto& fill = go.AddComponent<U::FillBoxCollider2D>();
  // Only the width ratio is changed, so 200 x 80 gives boxes of 100 x 80. The offset of the first
  // box must survive the resize.
  fill.widthFillRatio = 0.5f;
  Frames(1);
  EXPECT_EQ(a.size(), Vector2(100, 80));
  EXPECT_EQ(b.size(), Vector2(100, 80));
  EXPECT_EQ(a.offset(), Vector2(3, 4));

  // Without a rectangle nothing changes.
  auto& plain = rt.CreateObject("Plain");
  auto& c = plain.AddComponent<BoxCollider2D>();
  plain.AddComponent<U::FillBoxCollider2D>().Init();
  EXPECT_EQ(c.size(), Vector2(1, 1));
}

TEST_F(SceneBehavioursTest, TransformScaleStretchedAndPreserved) {
  auto& cam = rt.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.AddComponent<Camera>();  // half height 10
  // Half the height is 10 and the aspect is 600 / 1000, so half the width is 6. The stretched mode
  // takes these as x and y and leaves z alone.
  Screen::SetSize(600, 1000);  // top-right corner at world (6, 10)
  auto& go = rt.CreateObject("Field");
  go.transform().SetLocalScale({1, 1, 0.5f});
  auto& scale = go.AddComponent<U::TransformScale>();
  scale.runOnStart = false;
  scale.Run();
  EXPECT_NEAR(go.transform().localScale().x, 6.0f, 1e-4f);
  EXPECT_NEAR(go.transform().localScale().y, 10.0f, 1e-4f);
  EXPECT_EQ(go.transform().localScale().z, 0.5f);

  Screen::SetSize(500, 1000);  // aspect 0.5
  scale.scaleMode = U::TransformScale::ScaleMode::PRESERVED;
  scale.aspectRatioScale = {2, 2};
  scale.Run();
  // Aspect 0.5 times (2, 2) gives (1, 1), replacing the earlier 6 and 10 instead of multiplying
  // them. Unlike the stretched mode, this one also sets z, from 0.5 to 1.
  EXPECT_EQ(go.transform().localScale(), Vector3(1, 1, 1));
  // The size outlives the fixture, so it is cleared for the tests that follow.
  Screen::SetSize(0, 0);
}

TEST_F(SceneBehavioursTest, TransformScaleWithoutCameraSaysSo) {
  LogCapture log;
  auto& go = rt.CreateObject("Field");
  go.AddComponent<U::TransformScale>();
  Frames(1);  // runs on its first frame
  EXPECT_TRUE(log.Contains(LogLevel::Error, "needs a main camera"));
  EXPECT_EQ(go.transform().localScale(), Vector3(1, 1, 1));
}

}  // namespace
