// When the render system draws, what it clears with, screenshots and the vibration shake.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "SceneTestSupport.hpp"
#include "engine/platform/Handheld.hpp"
#include "engine/platform/Log.hpp"

namespace Engine::RenderTest {
namespace {

using RenderSystemScene = SceneFixture;

// Follows `framesDrawn` through three phases of three frames each: no request draws 0, one request
// adds 1, and drawing every frame adds 3 for a total of 4.
TEST_F(RenderSystemScene, HeadlessDrawsOnlyTheFramesAskedFor) {
  EXPECT_FALSE(render->drawEveryFrame());
  rt.Run(3);
  EXPECT_EQ(render->framesDrawn(), 0);
  EXPECT_FALSE(render->hasGraphics()) << "no frame buffer until a picture is asked for";
  render->RequestFrame();
  EXPECT_TRUE(render->drawEnabled());
  rt.Run(3);
  EXPECT_EQ(render->framesDrawn(), 1) << "a request draws one frame";
  render->SetDrawEveryFrame(true);
  rt.Run(3);
  EXPECT_EQ(render->framesDrawn(), 4);
}

TEST_F(RenderSystemScene, ClearsWithTheMainCameraOrBlackAndStillDrawsWithoutOne) {
  camera->backgroundColor = {0, 1, 0, 1};
  AddSprite("Sprite", "scene_white.svg");
  PixelImage image = DrawFrame();
  EXPECT_TRUE(Near(image.At(5, 5), kGreen));
  rt.DestroyImmediate(cameraObject);
  // With the camera gone the clear falls back to black, which also lets InkBounds below pick out
  // just the white sprite.
  image = DrawFrame();
  EXPECT_TRUE(IsBlack(image.At(5, 5)));
  // The default view matches a camera of half height 10 at the origin.
  ExpectRectNear(InkBounds(image), {74, 144, 32, 32});
}

TEST_F(RenderSystemScene, ScreenshotWritesThePicture) {
  camera->backgroundColor = {0, 0, 1, 1};
  // The process id keeps test processes running at the same time from writing the same file.
  const std::filesystem::path file =
      std::filesystem::path(::testing::TempDir()) / ("scene_shot_" + std::to_string(getpid()) + ".png");
  std::string error;
  // Nothing drawn yet: the screenshot draws the frame itself.
  ASSERT_TRUE(render->SaveScreenshot(file, &error)) << error;
  // Decoded with SDL_image directly, so the check does not lean on the engine's own loader. The
  // surface belongs to the caller and has to be freed.
  SDL_Surface* s = IMG_Load(file.string().c_str());
  ASSERT_TRUE(s);
  EXPECT_EQ(s->w, kSceneWidth);
  EXPECT_EQ(s->h, kSceneHeight);
  SDL_FreeSurface(s);
  std::filesystem::remove(file);
  EXPECT_FALSE(render->SaveScreenshot("/nonexistent-dir/shot.png", &error));
  EXPECT_NE(error.find("/nonexistent-dir/shot.png"), std::string::npos) << error;
}

// A renderer that fails while drawing; the frame goes on without it.
class FailingRenderer : public Renderer {
 public:
  void Draw(RenderContext&) override { throw std::runtime_error("no paint"); }
};

// The exception must be caught around the single renderer: if it ended the whole draw, the sprite
// would be missing or DrawFrame would throw.
TEST_F(RenderSystemScene, AFailingRendererIsLoggedAndTheRestDraws) {
  rt.CreateObject("Broken").AddComponent<FailingRenderer>();
  AddSprite("Sprite", "scene_white.svg");
  // Has to exist before the frame is drawn, since the errors are logged during it.
  LogCapture log;
  EXPECT_GT(CountInk(DrawFrame()), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no paint"));
  // The object's name is needed beside the message to find the culprit in a scene.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Broken"));
}

TEST_F(RenderSystemScene, VibrationWithoutHapticsShakesThePictureBriefly) {
  // The shake stands in for missing haptics, so the rest of the test makes sense only without
  // them.
  ASSERT_FALSE(Handheld::hasHaptics());
  AddSprite("Sprite", "scene_white.svg");
  const Rect still = InkBounds(DrawFrame());
  Handheld::Vibrate();
  // Longer than one pixel, so the movement can show up in whole-pixel bounds.
  EXPECT_GT(render->ShakeOffset(kSceneHeight).Length(), 1.0f);
  const Rect shaken = InkBounds(DrawFrame());
  // The offset may lie along one axis only, so a change in either is enough.
  EXPECT_TRUE(shaken.x != still.x || shaken.y != still.y) << "the drawing moved";
  rt.Run(16);  // past a quarter of a second
  EXPECT_EQ(render->ShakeOffset(kSceneHeight), Vector2());
  // Zero tolerance: the picture must return exactly to its place, with no remainder of the shake.
  ExpectRectNear(InkBounds(DrawFrame()), still, 0.0f);
}

}  // namespace
}  // namespace Engine::RenderTest
