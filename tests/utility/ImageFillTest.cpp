/*
 * Checks that ImageFill moves an image's fill amount from one value to another at a steady speed
 * and raises its finish event once. The fixture puts both components on one object and records the
 * time of each finish event. Run only starts the movement; the frames that follow carry it out, so
 * the tests step the runtime and then read the image.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/ui/Image.hpp"
#include "support/TestPaths.hpp"
#include "utility/ImageFill.hpp"

namespace Swatfall::Utility {
namespace {

class ImageFillTest : public testing::Test {
 protected:
  void SetUp() override {
    rt.NewScene("Test");
    Engine::GameObject& go = rt.CreateObject("Bar", nullptr, true);
    image = &go.AddComponent<Engine::Image>();
    fill = &go.AddComponent<ImageFill>();
    fill->onFinishEvent.AddListener([this] { finishedAt.push_back(rt.time().timeAsDouble()); });
    rt.Frame(1.0 / 60);  // first frame: the own image is taken
  }
  Engine::Runtime rt{TestPaths::Data("/content")};
  Engine::Image* image = nullptr;
  ImageFill* fill = nullptr;
  std::vector<double> finishedAt;
};

// The fill moves by 1 a second: 20 frames of 1/60 s give 1/3, and 2/3 is reached near frame 40 of
// the 60.
TEST_F(ImageFillTest, ARunMovesAtItsSpeedAndFinishesOnce) {
  EXPECT_EQ(fill->image.get(), image);
  fill->toValue = 2.0f / 3.0f;
  const double start = rt.time().timeAsDouble();
  fill->Run();
  EXPECT_EQ(image->fillAmount(), 1.0f) << "the image changes from the next frame";
  rt.Run(20);
  EXPECT_NEAR(image->fillAmount(), 20.0f / 60.0f, 1e-4f);
  rt.Run(40);
  ASSERT_EQ(finishedAt.size(), 1u);
  EXPECT_NEAR(finishedAt[0] - start, 2.0 / 3.0, 1.5 / 60.0);
  EXPECT_FLOAT_EQ(image->fillAmount(), 2.0f / 3.0f);
  EXPECT_FALSE(fill->isRunning);
}

TEST_F(ImageFillTest, RunRestartsFromTheFirstValueAndDownwardRunsWorkToo) {
  fill->fromValue = 1.0f;
  fill->toValue = 0.0f;
  fill->Run();
  rt.Run(30);
  // The first run has come down to about 0.5, so a value near 1 one frame later proves a restart.
  fill->Run();
  rt.Run(1);
  EXPECT_NEAR(image->fillAmount(), 1.0f - 1.0f / 60.0f, 1e-4f);
  rt.Run(70);
  EXPECT_EQ(finishedAt.size(), 1u);
  EXPECT_EQ(image->fillAmount(), 0.0f);
}

TEST_F(ImageFillTest, AZeroLengthRunFinishesOnItsFirstFrame) {
  fill->toValue = 0.0f;
  fill->Run();
  rt.Run(1);
  EXPECT_EQ(finishedAt.size(), 1u);
}

TEST_F(ImageFillTest, ResetsSetTheEndValues) {
  fill->fromValue = 0.25f;
  fill->toValue = 0.75f;
  fill->ResetToFinalValue();
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.75f);
  fill->ResetToFirstValue();
  EXPECT_FLOAT_EQ(image->fillAmount(), 0.25f);
}

// At 1000 a gap of 0.0005 passes and 0.002 does not; near zero only a few of the smallest float
// steps pass.
TEST(ImageFillApproximatelyTest, RelativeToleranceWithAFloorNearZero) {
  const float tiny = std::numeric_limits<float>::denorm_min();
  EXPECT_TRUE(ImageFill::Approximately(1.0f, 1.0f));
  EXPECT_TRUE(ImageFill::Approximately(1000.0f, 1000.0005f));
  EXPECT_FALSE(ImageFill::Approximately(1000.0f, 1000.002f));
  EXPECT_TRUE(ImageFill::Approximately(0.0f, 7 * tiny));
  EXPECT_FALSE(ImageFill::Approximately(0.0f, 1e-30f));
}

}  // namespace
}  // namespace Swatfall::Utility
