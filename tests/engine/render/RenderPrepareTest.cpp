// Rasters prepared ahead: a spawned template with its animation frames, and a hidden dialog that
// pops in, draw without a rasterisation of their own.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../ui/UiTestSupport.hpp"
#include "RenderTestSupport.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/anim/AnimatorController.hpp"
#include "engine/render/SpriteAsset.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "support/TestPaths.hpp"

namespace Engine {
namespace {

using namespace RenderTest;

std::uint64_t Made(RenderSystem& render) { return render.graphics().cacheStats().rasterisations; }

// The gallery content (the "walk" controller and its ant frames), drawn every frame, as in a window.
class RenderPrepareWorld : public testing::Test {
 protected:
  void SetUp() override {
    rt.NewScene("Test");
    std::string error;
    auto system = RenderSystem::CreateHeadless(rt, 180, 320, &error);
    ASSERT_TRUE(system) << error;
    render = &rt.AddSystem(std::move(system));
    render->SetDrawEveryFrame(true);
    GameObject& cam = rt.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.transform().SetPosition({0, 0, -10});
    cam.AddComponent<Camera>();
    rt.Frame(1.0 / 60);
  }
  Runtime rt{TestPaths::Data("/gallery")};
  RenderSystem* render = nullptr;
};

TEST_F(RenderPrepareWorld, ASpawnedTemplateShowsEveryAnimationFrameFromPreparedRasters) {
  std::string error;
  RenderSystem& render = *this->render;

  // A walker (ant_0 / ant_1 every 0.15 s) spawned turned and scaled under a scaled parent.
  GameObject& live = rt.CreateObject("Walker");
  live.AddComponent<SpriteRenderer>().SetSprite(AssetTraits<Sprite>::Load(rt.assets(), "ant_0", &error));
  live.AddComponent<Animator>().controller =
      AssetTraits<AnimatorController>::Load(rt.assets(), "walk", &error);
  ASSERT_TRUE(live.GetComponent<Animator>()->controller) << error;
  std::unique_ptr<GameObject> walker = rt.CloneDetached(live);
  rt.DestroyImmediate(&live);
  GameObject& parent = rt.CreateObject("Crowd");
  parent.transform().SetLocalScale({1.5f, 1.5f, 1});
  render.PrepareTemplate(*walker, parent.transform().localToWorld(), {2.0f, 2.0f});
  EXPECT_EQ(render.preparing(), 2u);  // ant_0 and ant_1 at the walker's size
  for (int frame = 0; frame < 3 && render.preparing() > 0; ++frame) rt.Frame(1.0 / 60);
  EXPECT_EQ(render.preparing(), 0u);
  const auto prepared = Made(render);

  GameObject* spawned = rt.Instantiate(*walker, {1, 2, 0}, {0, 0, 30}, &parent.transform());
  ASSERT_TRUE(spawned);
  spawned->transform().SetLocalPosition({1, 2, 0});
  spawned->transform().SetLocalScale({2, 2, 1});
  for (int frame = 0; frame < 8; ++frame) rt.Frame(0.125);
  EXPECT_EQ(Made(render), prepared);
}

TEST_F(RenderPrepareWorld, AScaleAnimationOnATemplateIsPreparedOverItsWholeRange) {
  RenderSystem& render = *this->render;
  // A stain that slaps down from 0.3 to 0.9 (an overshoot past its 0.8 at rest) over 0.2 s.
  ContentErrors errors;
  auto slap =
      AnimatorController::FromJson(json::parse(R"({"states": {"Slap": {"clip": {"length": 0.5, "curves": [
          {"property": "scale", "keys": [[0, 0.3], [0.15, 0.9], [0.2, 0.8]]}]}}}})"),
                                   "slap", "slap.json", errors);
  ASSERT_TRUE(slap);
  GameObject& live = rt.CreateObject("Stain");
  live.AddComponent<SpriteRenderer>().SetSprite(LoadSprite("square.svg"));
  live.AddComponent<Animator>().controller = slap;
  std::unique_ptr<GameObject> stain = rt.CloneDetached(live);
  rt.DestroyImmediate(&live);

  GameObject& parent = rt.CreateObject("Ground");
  parent.transform().SetLocalScale({8, 8, 1});  // 40 to 120 pixels
  render.PrepareTemplate(*stain, parent.transform().localToWorld(), {0.8f, 0.8f});
  render.MakePreparedNow();
  const auto prepared = Made(render);
  rt.Instantiate(*stain, {0, 0, 0}, {0, 0, 0}, &parent.transform());
  for (int frame = 0; frame < 40; ++frame) rt.Frame(1.0 / 60);
  EXPECT_EQ(Made(render), prepared);
}

class RenderPrepareUi : public UiTest::UiFixture {};

TEST_F(RenderPrepareUi, AHiddenDialogPreparedAtRestPopsInWithoutRasterising) {
  render->SetDrawEveryFrame(true);
  Frame();
  GameObject& dialog = Element("Dialog", {90, 300, 900, 1200});
  auto& group = dialog.AddComponent<CanvasGroup>();
  group.alpha = 0.0f;
  auto& image = dialog.AddComponent<Image>();
  image.sprite = UiTest::LoadTestSprite("wide_panel.svg");
  image.type = ImageType::Sliced;
  GameObject& icon = Element("Icon", {300, 500, 300, 300}, &dialog);
  icon.AddComponent<Image>().sprite = UiTest::LoadTestSprite("square.svg");
  dialog.SetActive(false);
  Frame();

  render->Prepare(dialog);
  EXPECT_EQ(render->preparing(), 2u);
  render->MakePreparedNow();
  const auto prepared = Made(*render);

  // The pop-in: from 0.6 with an overshoot past 1, fading in, then at rest.
  dialog.SetActive(true);
  for (int frame = 0; frame <= 30; ++frame) {
    const float t = std::min(frame / 15.0f, 1.0f);
    const float s = 0.6f + 0.4f * t + 0.1f * std::sin(t * 3.14159f);
    dialog.transform().SetLocalScale({s, s, 1});
    group.alpha = t;
    Frame();
  }
  EXPECT_EQ(Made(*render), prepared);
  EXPECT_GT(CountInk(render->graphics().ReadPixels()), 10000);
}

}  // namespace
}  // namespace Engine
