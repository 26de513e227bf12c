#pragma once
// A small scene drawn headless: a runtime over the test content, a 180 x 320 software target and
// a camera of half height 10 at the origin, so one world unit is 16 pixels and the world origin
// is pixel (90, 160).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "RenderTestSupport.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/backend/Graphics.hpp"
#include "support/TestPaths.hpp"

namespace Engine::RenderTest {

inline constexpr int kSceneWidth = 180, kSceneHeight = 320;
inline constexpr float kPixelsPerUnit = 16.0f;

class SceneFixture : public ::testing::Test {
 protected:
  SceneFixture() : rt(std::string(TestPaths::Data()) + "/content") {
    Screen::SetSize(kSceneWidth, kSceneHeight);
    rt.NewScene("Test");
    std::string error;
    auto system = RenderSystem::CreateHeadless(rt, kSceneWidth, kSceneHeight, &error);
    EXPECT_TRUE(system) << error;
    render = &rt.AddSystem(std::move(system));
    cameraObject = &rt.CreateObject("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform().SetPosition({0, 0, -10});
    camera = &cameraObject->AddComponent<Camera>();
  }

  ~SceneFixture() override { Screen::SetSize(savedScreen_[0], savedScreen_[1]); }

  SpriteRenderer& AddSprite(const std::string& name, const std::string& file, GameObject* parent = nullptr) {
    GameObject& go = rt.CreateObject(name, parent);
    auto& sr = go.AddComponent<SpriteRenderer>();
    sr.SetSprite(LoadSprite(file));
    return sr;
  }

  /// Runs one frame that draws, and reads it back.
  PixelImage DrawFrame(double seconds = 1.0 / 60.0) {
    render->RequestFrame();
    rt.Frame(seconds);
    return render->graphics().ReadPixels();
  }

  int savedScreen_[2] = {Screen::width(), Screen::height()};  // restored for the suites that follow
  Runtime rt;
  RenderSystem* render = nullptr;
  GameObject* cameraObject = nullptr;
  Camera* camera = nullptr;
};

}  // namespace Engine::RenderTest
