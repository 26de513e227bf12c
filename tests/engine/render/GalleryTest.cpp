// The gallery scene (tests/data/gallery): every widget and effect on one screen, loaded as
// content and drawn headless, as `swatfall --content tests/data/gallery --scene Gallery` does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RenderTestSupport.hpp"
#include "engine/anim/AnimationSystem.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/UiInputSystem.hpp"
#include "support/TestPaths.hpp"

namespace Engine::RenderTest {
namespace {

// Half the reference size: 48 screen pixels a world unit, half a screen pixel a canvas pixel.
constexpr int kWidth = 540, kHeight = 960;
constexpr Rgba kCameraBackground{0x28, 0x32, 0x3c, 255}, kBackdrop{0x34, 0x40, 0x4c, 255};

struct Spot {
  int x, y;
};
Spot World(float x, float y) { return {int(kWidth / 2 + x * 48.0f), int(kHeight / 2 - y * 48.0f)}; }
Spot Canvas(float x, float y) { return {int(kWidth / 2 + x * 0.5f), int(kHeight / 2 - y * 0.5f)}; }

class Gallery : public ::testing::Test {
 protected:
  Gallery() : rt(std::string(TestPaths::Data()) + "/gallery") {
    Screen::SetSize(kWidth, kHeight);
    UiInputSystem::Install(rt);
    AnimationSystem::Ensure(rt);
    std::string error;
    auto system = RenderSystem::CreateHeadless(rt, kWidth, kHeight, &error);
    EXPECT_TRUE(system) << error;
    render = &rt.AddSystem(std::move(system));
  }
  ~Gallery() override { Screen::SetSize(savedScreen_[0], savedScreen_[1]); }

  /// Loads the scene, runs 30 frames (half a second) and reads the last one back.
  PixelImage LoadAndDraw() {
    EXPECT_TRUE(rt.LoadSceneNow("Gallery"));
    rt.Run(29);
    render->RequestFrame();
    rt.Frame(1.0 / 60.0);
    EXPECT_EQ(render->framesDrawn(), 1);
    return render->graphics().ReadPixels();
  }

  int savedScreen_[2] = {Screen::width(), Screen::height()};
  LogCapture log;  // made before the runtime, so loading is captured too
  Runtime rt;
  RenderSystem* render = nullptr;
};

Rgba At(const PixelImage& image, Spot s) { return image.At(s.x, s.y); }
int Brightness(Rgba p) { return p.r + p.g + p.b; }

TEST_F(Gallery, LoadsAndDrawsWithoutComplaint) {
  LoadAndDraw();
  for (const LogEntry& e : log.entries()) EXPECT_EQ(e.level, LogLevel::Info) << e.message;
}

TEST_F(Gallery, EveryWidgetDrawsWhereItIsAuthored) {
  const PixelImage image = LoadAndDraw();
  ASSERT_EQ(image.width, kWidth);
  // Empty places are the camera's colour and the UI backdrop's.
  EXPECT_TRUE(Near(At(image, World(-5.4f, 5.0f)), kCameraBackground, 2));
  EXPECT_TRUE(Near(At(image, Canvas(-525.0f, -480.0f)), kBackdrop, 2));

  struct Case {
    const char* what;
    Spot spot;
    Rgba background;
  };
  const std::vector<Case> cases = {
      {"plain sprite", World(-4.6f, 7.2f), kCameraBackground},
      {"rotated sprite", World(-2.9f, 7.2f), kCameraBackground},
      {"scaled sprite", World(4.6f, 7.2f), kCameraBackground},
      {"front of the sorted stack", World(-2.8f, 3.5f), kCameraBackground},
      // Half a second into the orbit clip, and where it was 0.15 s earlier.
      {"comet", World(0.2f - 1.126f, 3.9f + 0.65f), kCameraBackground},
      {"trail behind it", World(0.2f - 0.336f, 3.9f + 1.256f), kCameraBackground},
      // Half way along the walker's eased path, at the centre.
      {"walker", World(0.0f, 1.3f), kCameraBackground},
      {"title", Canvas(-160.0f, 905.0f), kCameraBackground},
      {"simple image", Canvas(-440.0f, -60.0f), kBackdrop},
      {"nine-sliced image", Canvas(-215.0f, -60.0f), kBackdrop},
      {"normal button", Canvas(-460.0f, -265.0f), kBackdrop},
      {"slider fill", Canvas(-420.0f, -380.0f), kBackdrop},
      {"slider handle", Canvas(-240.0f - 260.0f + 0.6f * 520.0f, -380.0f), kBackdrop},
      {"toggle", Canvas(110.0f, -400.0f), kBackdrop},
      {"scroll item inside the mask", Canvas(130.0f, -700.0f), kBackdrop},
      {"canvas group panel", Canvas(240.0f, -800.0f), kBackdrop},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(Near(At(image, c.spot), c.background, 12))
        << c.what << " at " << c.spot.x << "," << c.spot.y;
  }
}

TEST_F(Gallery, FillsMasksAndGroupsShowTheirEffect) {
  const PixelImage image = LoadAndDraw();
  // Horizontal 0.5 from the left and vertical 0.5 from the bottom: the filled half of each star
  // is bright, the other half shows only the dim copy behind it. (Samples stay inside the star's
  // core, 15 canvas pixels from its centre.)
  EXPECT_GT(Brightness(At(image, Canvas(-15.0f, -60.0f))),
            Brightness(At(image, Canvas(15.0f, -60.0f))) + 150);
  EXPECT_GT(Brightness(At(image, Canvas(175.0f, -75.0f))),
            Brightness(At(image, Canvas(175.0f, -45.0f))) + 150);
  // The radial 0.65 from the top, clockwise, covers the upper right and leaves the upper left.
  EXPECT_GT(Brightness(At(image, Canvas(372.0f, -48.0f))),
            Brightness(At(image, Canvas(348.0f, -48.0f))) + 150);

  // The disabled button is drawn paler than the normal one, the pressed look in between.
  const int normal = Brightness(At(image, Canvas(-460.0f, -265.0f)));
  const int pressed = Brightness(At(image, Canvas(-110.0f * 0.95f, -265.0f)));
  const int disabled = Brightness(At(image, Canvas(350.0f - 110.0f, -265.0f)));
  EXPECT_GT(normal, pressed);
  EXPECT_GT(pressed, disabled);

  // The list keeps its authored scroll offset (110 canvas pixels, set before its layout ever
  // ran): the second item, not the first, is at the viewport's top...
  EXPECT_TRUE(Near(At(image, Canvas(130.0f, -700.0f)), {0x22, 0x70, 0xc0, 255}, 6));
  // ...and the first lies above the viewport, over the centred text box, where the mask must
  // keep it from being drawn.
  const Rgba outside = At(image, Canvas(130.0f, -600.0f));
  EXPECT_FALSE(Near(outside, {0x3e, 0xa2, 0xf0, 255}, 40)) << "scroll item drawn outside its mask";

  // A half-transparent group: the cream panel over the green bar is neither of the two.
  const Rgba group = At(image, Canvas(240.0f, -800.0f));
  EXPECT_GT(group.g, group.r);  // not cream: the bar shows through
  EXPECT_GT(group.r, 120);      // not the bare bar: the panel is there
}

}  // namespace
}  // namespace Engine::RenderTest
