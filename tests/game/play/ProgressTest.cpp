/*
 * Feeds the star bar hand-picked elapsed times and checks the star sprites, the star count, the
 * fill, the falling star copies and the finish callback. The fixture brings up the play scene,
 * stops the countdown so that it does not feed the bar as well, and adds up the finish callbacks
 * in one counter. The bar keeps state between calls, so the expected values in a test depend on
 * the times fed to it earlier. The last test leaves the bar alone and checks where a star burst is
 * placed.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "engine/ui/Image.hpp"
#include "game/PlaySceneFixture.hpp"
#include "game/play/Progress.hpp"
#include "game/play/StarsEffect.hpp"
#include "game/play/Timer.hpp"
#include "utility/Rotate.hpp"

namespace Swatfall::Game {
namespace {

class ProgressTest : public GameTest::PlaySceneTest {
 protected:
  void SetUp() override {
    PlaySceneTest::SetUp();
    rt->Frame(1.0 / 60);
    // The bar is driven by hand here.
    Timer::instance->Stop();
    progress = Progress::instance.get();
    ASSERT_NE(progress, nullptr);
    // Counts calls instead of setting a flag, so a finish raised twice shows up as 2.
    progress->onFinishCallBack.AddListener([this] { ++finished; });
  }
  // Compares sprites by identity, which tells lit from unlit only while starOn and starOff differ;
  // the first test asserts that.
  bool On(int n) const { return progress->levelStars[static_cast<size_t>(n)]->sprite == progress->starOn; }
  std::string Stars() const {
    return std::string(On(0) ? "*" : ".") + (On(1) ? "*" : ".") + (On(2) ? "*" : ".");
  }
  /// The falling copies: objects named after a star's clone under the bar's parent.
  int FallingCopies() const {
    int n = 0;
    Engine::GameObject& barParent = *progress->gameObject().parent();
    // A copy marked destroyed can still be listed under its parent, so it is left out of the
    // count.
    for (const auto& c : barParent.children())
      if (c->name().find("(Clone)") != std::string::npos && !c->destroyed()) ++n;
    return n;
  }

  Progress* progress = nullptr;
  int finished = 0;
};

TEST_F(ProgressTest, StarsDropAtEachPeriodAndTheLastRaisesTheFinish) {
  ASSERT_NE(progress->starOn, progress->starOff);
  // With a period of 30 the stars go out after one, two and four periods, so nothing happens at
  // 90. The boundary itself still belongs to the star: 30.0 keeps three, 30.01 leaves two. The
  // rows build on each other, and no frames run between them, so the copies add up to 3. The last
  // row shows that each call past the end raises the finish again.
  const struct {
    float t;
    const char* stars;
    int count;
    int copies;
    int finished;
  } steps[] = {{0.01f, "***", 3, 0, 0},   {30.0f, "***", 3, 0, 0},  {30.01f, ".**", 2, 1, 0},
               {60.0f, ".**", 2, 1, 0},   {60.01f, "..*", 1, 2, 0}, {120.0f, "..*", 1, 2, 0},
               {120.01f, "...", 0, 3, 1}, {120.02f, "...", 0, 3, 2}};
  for (const auto& s : steps) {
    progress->SetProgress(s.t);
    EXPECT_EQ(Stars(), s.stars) << s.t;
    EXPECT_EQ(progress->starsCount, s.count) << s.t;
    EXPECT_EQ(FallingCopies(), s.copies) << s.t;
    EXPECT_EQ(finished, s.finished) << s.t;
  }
}

// The fill is 1 - t / 120: 60 gives 0.5 and 120 gives 0. At 0.01 it is about 0.99992, which is why
// the first check uses a narrow range just under 1.
TEST_F(ProgressTest, FillRunsFromFullToEmptyOverFourPeriods) {
  progress->SetProgress(0.01f);
  EXPECT_LT(progress->fill->fillAmount(), 1.0f);
  EXPECT_GT(progress->fill->fillAmount(), 0.999f);
  progress->SetProgress(60.0f);
  EXPECT_FLOAT_EQ(progress->fill->fillAmount(), 0.5f);
  progress->SetProgress(120.0f);
  EXPECT_FLOAT_EQ(progress->fill->fillAmount(), 0.0f);
}

TEST_F(ProgressTest, MoreTimeBringsAStarBackButAFallenStarNeverFallsTwice) {
  progress->SetProgress(120.01f);
  ASSERT_EQ(finished, 1);
  progress->SetProgress(60.01f);
  EXPECT_EQ(Stars(), "..*");
  EXPECT_EQ(progress->starsCount, 1);
  const int copies = FallingCopies();
  progress->SetProgress(120.02f);
  EXPECT_EQ(Stars(), "...");
  EXPECT_EQ(finished, 2);
  EXPECT_EQ(FallingCopies(), copies) << "star 2 fell at the first time-out";
}

TEST_F(ProgressTest, TheFallingCopyIsLitReleasedDrawnOnTopAndGoneAfterThreeSeconds) {
  Engine::Transform& star = progress->levelStars[0]->transform();
  const Engine::Vector3 start = star.position();
  progress->SetProgress(30.01f);
  Engine::GameObject& barParent = *progress->gameObject().parent();
  // A new child goes to the end of the list, and later siblings draw over earlier ones, so the
  // last child is the copy just dropped.
  Engine::GameObject* copy = barParent.child(barParent.childCount() - 1);
  ASSERT_NE(copy->name().find("Star0"), std::string::npos);
  EXPECT_EQ(copy->GetComponent<Engine::Image>()->sprite, progress->starOn);
  EXPECT_EQ(progress->levelStars[0]->sprite, progress->starOff);
  EXPECT_NEAR(Engine::Vector3::Distance(copy->transform().position(), start), 0.0f, 1e-5f);
  EXPECT_EQ(copy->transform().localScale(), star.localScale());
  EXPECT_FALSE(copy->GetComponent<Utility::Rotate>()->Enabled);
  EXPECT_EQ(copy->GetComponent<Engine::Rigidbody2D>()->bodyType(), Engine::RigidbodyType2D::Dynamic);

  // The Ref turns false once the object is destroyed, while the raw pointer would dangle; copy is
  // used after the frames only once alive has been asserted.
  Engine::Ref<Engine::GameObject> alive(copy);
  RunSeconds(0.5);
  ASSERT_TRUE(alive);
  EXPECT_GT(Engine::Vector3::Distance(copy->transform().position(), start), 0.1f)
      << "pushed and spun by the drop";
  EXPECT_NE(copy->transform().eulerAngles().z, 0.0f);
  // 0.5 + 2.6 = 3.1 seconds, just past the copy's life of three.
  RunSeconds(2.6);
  EXPECT_FALSE(alive);
}

TEST_F(ProgressTest, StarsEffectIsPlacedInFrontAndTurnedAboutY) {
  Engine::GameObject& burstTemplate = rt->CreateObject("Burst");
  Engine::GameObject& parent = rt->CreateObject("Effects");
  // The parent sits away from the origin so that a burst placed in local coordinates would end up
  // at {3, 4, -5} and fail.
  parent.transform().SetPosition({1, 1, 0});
  Engine::GameObject& host = rt->CreateObject("Host");
  host.transform().SetPosition({2, 3, 0});
  auto& effect = host.AddComponent<StarsEffect>();
  effect.starsEffectTemplate = &burstTemplate;
  effect.starsEffectParent = &parent.transform();
  effect.CreateStarsEffect();
  ASSERT_EQ(parent.childCount(), 1u);
  Engine::Transform& burst = parent.child(0)->transform();
  EXPECT_EQ(effect.tempPosition, (Engine::Vector3{2, 3, -5}));
  EXPECT_EQ(burst.position(), (Engine::Vector3{2, 3, -5}));
  EXPECT_FLOAT_EQ(burst.eulerAngles().y, 180.0f);
}

}  // namespace
}  // namespace Swatfall::Game
