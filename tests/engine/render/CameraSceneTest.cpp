// Screen, viewport and world conversions of the camera, and which camera is the main one.
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "support/TestPaths.hpp"

namespace Engine {
namespace {

class CameraScene : public ::testing::Test {
 protected:
  int savedScreen_[2] = {Screen::width(), Screen::height()};
  CameraScene() : rt(std::string(TestPaths::Data()) + "/content") {
    Screen::SetSize(1080, 1920);
    rt.NewScene("Test");
  }
  ~CameraScene() override { Screen::SetSize(savedScreen_[0], savedScreen_[1]); }
  Camera& AddCamera(const char* name, Vector3 position = {0, 0, -10}) {
    GameObject& go = rt.CreateObject(name);
    go.transform().SetPosition(position);
    return go.AddComponent<Camera>();
  }
  Runtime rt;
};

void ExpectNear(Vector3 got, Vector3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
  EXPECT_NEAR(got.z, want.z, 1e-4f);
}

TEST_F(CameraScene, ScreenAndWorldPointsConvertBothWays) {
  Camera& cam = AddCamera("Cam", {3, 4, -10});
  EXPECT_FLOAT_EQ(cam.aspect(), 1080.0f / 1920.0f);
  // Half height 10; half width 10 * 9/16 = 5.625; the camera's position is the centre.
  struct Case {
    Vector3 screen, world;
  } cases[] = {
      {{540, 960, 0}, {3, 4, -10}},
      {{0, 0, 0}, {3 - 5.625f, 4 - 10, -10}},
      {{1080, 1920, 10}, {3 + 5.625f, 4 + 10, 0}},  // z: camera z + screen z
      {{1080, 0, 0}, {3 + 5.625f, 4 - 10, -10}},    // y up: row 0 is the bottom
  };
  for (const Case& c : cases) {
    ExpectNear(cam.ScreenToWorldPoint(c.screen), c.world);
    ExpectNear(cam.WorldToScreenPoint(c.world), c.screen);
  }
  ExpectNear(cam.WorldToViewportPoint({3, 14, 0}), {0.5f, 1.0f, 10});
  Rect r = cam.worldRect();
  EXPECT_NEAR(r.x, 3 - 5.625f, 1e-4f);
  EXPECT_NEAR(r.height, 20, 1e-4f);
  // The backend's matrix: y down, origin at the top-left of a viewport of any size.
  Matrix2D m = cam.WorldToViewportMatrix({180, 320});
  Vector2 top = m.MultiplyPoint({3, 14});
  EXPECT_NEAR(top.x, 90, 1e-3f);
  EXPECT_NEAR(top.y, 0, 1e-3f);
  Vector2 right = m.MultiplyPoint({4, 4});
  EXPECT_NEAR(right.x, 106, 1e-3f);
  EXPECT_NEAR(right.y, 160, 1e-3f);
}

TEST_F(CameraScene, SizeAspectAndRotationChangeTheView) {
  Camera& cam = AddCamera("Cam");
  cam.orthographicSize = 5;
  Screen::SetSize(1000, 1000);
  ExpectNear(cam.ScreenToWorldPoint({1000, 1000, 0}), {5, 5, -10});
  // A camera turned 90 degrees counter-clockwise sees the world turned the other way.
  cam.transform().SetLocalEulerAngles({0, 0, 90});
  ExpectNear(cam.ScreenToWorldPoint({1000, 500, 0}), {0, 5, -10});
  ExpectNear(cam.WorldToScreenPoint({0, 5, 0}), {1000, 500, 10});
  // Before the window reports a size, the 1080 x 1920 reference is assumed.
  Screen::SetSize(0, 0);
  EXPECT_FLOAT_EQ(cam.aspect(), 9.0f / 16.0f);
}

TEST_F(CameraScene, MainIsTheTaggedCameraElseTheFirstActiveOne) {
  EXPECT_EQ(Camera::main(rt), nullptr);
  Camera& first = AddCamera("First");
  Camera& tagged = AddCamera("Tagged");
  EXPECT_EQ(Camera::main(rt), &first);
  tagged.gameObject().SetTag("MainCamera");
  EXPECT_EQ(Camera::main(rt), &tagged);
  tagged.SetEnabled(false);
  EXPECT_EQ(Camera::main(rt), &first);
  first.gameObject().SetActive(false);
  EXPECT_EQ(Camera::main(rt), nullptr);
}

// A runtime made where an earlier one lived, with a scene changed as often, is still asked
// afresh: the answer about the old runtime's scene does not carry over to it.
TEST(CameraMain, IsNotCarriedOverToANewRuntimeAtTheSameAddress) {
  const std::string content = std::string(TestPaths::Data()) + "/content";
  std::optional<Runtime> rt;
  rt.emplace(content);
  rt->NewScene("Test");
  rt->CreateObject("Sprite").AddComponent<SpriteRenderer>();
  EXPECT_EQ(Camera::main(*rt), nullptr);
  rt.reset();
  rt.emplace(content);
  rt->NewScene("Test");
  Camera& cam = rt->CreateObject("Cam").AddComponent<Camera>();
  EXPECT_EQ(Camera::main(*rt), &cam);
}

}  // namespace
}  // namespace Engine
