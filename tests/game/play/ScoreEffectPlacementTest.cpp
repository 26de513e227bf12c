// The shipped score pop-ups, placed at creatures squashed at the edges of the view: each label
// stays whole on screen for the whole of its rise, and one placed well inside is not moved.
#include <gtest/gtest.h>

#include <string>

#include "engine/content/AssetDatabase.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/render/Camera.hpp"
#include "game/play/ScoreEffectPlacement.hpp"
#include "support/TestPaths.hpp"

namespace Swatfall::Game {
namespace {

// Each case spawns a fresh copy of the template, lets KeepScoreEffectInView shift it and measures
// the label's world corners against the camera's view. The first four points lie near the left,
// right, top and bottom edge in turn.
TEST(ScoreEffectPlacement, LabelsAtTheEdgesMoveInsideTheViewAndOthersStay) {
  Engine::Runtime rt{TestPaths::Content()};
  rt.NewScene("Play");
  Engine::GameObject& cam = rt.CreateObject("Main Camera");
  cam.SetTag("MainCamera");
  cam.transform().SetPosition({0, 0, -10});
  const Engine::Rect view = cam.AddComponent<Engine::Camera>().worldRect();
  const struct {
    Engine::Vector2 at;
    bool moves;
  } cases[] = {
      {{-5.5f, 0}, true}, {{5.6f, -2}, true}, {{0, 9.7f}, true}, {{-1, -9.9f}, true}, {{1, 2}, false}};
  for (const char* name : {"effects/bonus", "effects/penalty"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(name) + " at " + std::to_string(c.at.x) + ", " + std::to_string(c.at.y));
      std::string err;
      Engine::GameObject* tmpl = rt.assets().Template(name, &err);
      ASSERT_NE(tmpl, nullptr) << err;
      Engine::GameObject& fx = *rt.Instantiate(*tmpl, {c.at.x, c.at.y, 0}, {});
      KeepScoreEffectInView(fx);
      const Engine::Vector3 p = fx.transform().position();
      // Compared exactly, without a tolerance: a label that already fits must keep its position to
      // the last bit.
      EXPECT_EQ(p.x != c.at.x || p.y != c.at.y, c.moves);
      // Corner 0 is the bottom left and corner 2 the top right, so these two are enough to bound
      // the label on all four sides.
      Engine::Vector2 corners[4];
      static_cast<const Engine::RectTransform*>(fx.transform().Find("Canvas/Label"))
          ->GetWorldCorners(corners);
      EXPECT_GE(corners[0].x, view.x - 1e-4f);
      EXPECT_GE(corners[0].y, view.y - 1e-4f);
      EXPECT_LE(corners[2].x, view.xMax() + 1e-4f);
      // The pop-up travels upwards after it is placed, so the top edge alone needs
      // kScoreEffectRise of extra room.
      EXPECT_LE(corners[2].y + kScoreEffectRise, view.yMax() + 1e-4f) << "its rise ends on screen";
      rt.DestroyImmediate(&fx);
    }
  }
}

}  // namespace
}  // namespace Swatfall::Game
