/*
 * Checks a counter that walks the number in a text from its start value to its end value in fixed
 * increments. The fixture puts both components on one object, and Shown advances frames while
 * collecting the texts. When a count ends, fromValue has taken over toValue, so the next count
 * starts where the last one stopped.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/ui/Text.hpp"
#include "support/TestPaths.hpp"
#include "utility/ScoreCounter.hpp"

namespace Swatfall::Utility {
namespace {

class ScoreCounterTest : public testing::Test {
 protected:
  void SetUp() override {
    rt.NewScene("Test");
    Engine::GameObject& go = rt.CreateObject("Stars", nullptr, true);
    text = &go.AddComponent<Engine::Text>();
    counter = &go.AddComponent<ScoreCounter>();
  }
  /// The texts shown frame by frame until the count's end.
  std::vector<std::string> Shown(int frames) {
    std::vector<std::string> seen;
    for (int i = 0; i < frames; ++i) {
      rt.Frame(1.0 / 60);
      // Repeats are dropped, so the list proves the order of the values but not how long each was
      // shown.
      if (seen.empty() || seen.back() != text->text()) seen.push_back(text->text());
    }
    return seen;
  }
  Engine::Runtime rt{TestPaths::Data("/content")};
  Engine::Text* text = nullptr;
  ScoreCounter* counter = nullptr;
};

TEST_F(ScoreCounterTest, CountsUpInStepsAfterOneFrame) {
  counter->toValue = 5;
  counter->runOnStart = true;
  EXPECT_EQ(Shown(20), (std::vector<std::string>{"0", "1", "2", "3", "4", "5"}));
  EXPECT_EQ(counter->fromValue, 5);
}

TEST_F(ScoreCounterTest, StepsOfTwoAndAnEmptyCount) {
  counter->incrementValue = 2;
  counter->toValue = 6;
  rt.Frame(1.0 / 60);
  EXPECT_EQ(text->text(), "0");
  // The 0 is already on screen and the first frame after Run shows 2, so the collected list starts
  // there.
  counter->Run();
  EXPECT_EQ(Shown(20), (std::vector<std::string>{"2", "4", "6"}));

  counter->fromValue = counter->toValue = 9;
  counter->Run();
  rt.Run(5);
  EXPECT_EQ(text->text(), "6") << "an empty count ends after a frame without a step";
  EXPECT_EQ(counter->fromValue, 9);
}

}  // namespace
}  // namespace Swatfall::Utility
