// What every screen looks like on the shapes players have, through the real game: the menu
// screens' headers are one design (the title at one size, centred on the screen, level with the
// back button), and a taller phone adds room around Main's menu and About's panel, never a gap
// inside them.
#include <gtest/gtest.h>

#include "acceptance/GameRun.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/SpriteAsset.hpp"
#include "engine/render/SpriteRenderer.hpp"

namespace {

using namespace GameRun;

struct Box {
  double left, bottom, right, top;
  double midX() const { return (left + right) / 2; }
  double midY() const { return (bottom + top) / 2; }
};

/// The world rects of `paths` on `scene` at `size`, after the screen has settled.
std::vector<Box> Rects(const std::string& scene, const std::string& size,
                       const std::vector<std::string>& paths, RunResult* run = nullptr) {
  std::string steps = R"([{"wait": 2})";
  for (const auto& p : paths) steps += R"(, {"dump": ")" + p + R"("})";
  RunResult r = Play(steps + "]", {.scene = scene, .args = {"--size", size}, .setup = {}});
  EXPECT_EQ(r.status, 0) << r.err << r.out;
  std::vector<Box> boxes;
  for (const auto& d : r.Named("dump")) {
    const auto& w = d["worldRect"];
    boxes.push_back({w[0].get<double>(), w[1].get<double>(), w[2].get<double>(), w[3].get<double>()});
  }
  EXPECT_EQ(boxes.size(), paths.size()) << r.out;
  if (run) *run = std::move(r);
  return boxes;
}

TEST(ScreenShapes, EveryMenuScreenHasTheSameHeader) {
  std::optional<double> titleY, fontSize;
  for (const char* scene : {"Levels", "About", "HowToPlay", "Missions", "Settings"}) {
    SCOPED_TRACE(scene);
    RunResult r;
    const auto boxes = Rects(scene, "1080x1920", {"Canvas/Header/Title", "Canvas/BackButton"}, &r);
    if (boxes.size() != 2) continue;
    const json size = Field(r, "Canvas/Header/Title", "Text", 0, "fontSize");
    EXPECT_NEAR(boxes[0].midX(), 0.0, 0.01) << "the title is centred on the screen";
    EXPECT_NEAR(boxes[0].midY(), boxes[1].midY(), 0.01) << "level with the back button";
    EXPECT_GE(boxes[0].left, boxes[1].right) << "clear of the back button";
    if (!titleY) titleY = boxes[0].midY(), fontSize = size.get<double>();
    EXPECT_NEAR(boxes[0].midY(), *titleY, 0.01);
    EXPECT_EQ(size.get<double>(), *fontSize);
  }
}

// Gaps between the parts, in world units (the same at both heights, as a tall phone keeps the
// reference width).
TEST(ScreenShapes, ATallPhoneAddsRoomAroundTheMenusNotInsideThem) {
  const struct {
    const char* scene;
    std::vector<std::string> column;  // top to bottom
  } screens[] = {{"Main", {"Canvas/Title", "Canvas/PlayButton", "Canvas/AboutButton"}},
                 {"About", {"Canvas/Logo", "Canvas/Panel", "Canvas/MoreGamesButton"}}};
  for (const auto& s : screens) {
    SCOPED_TRACE(s.scene);
    const auto reference = Rects(s.scene, "1080x1920", s.column);
    const auto tall = Rects(s.scene, "1080x2400", s.column);
    ASSERT_EQ(reference.size(), 3u);
    ASSERT_EQ(tall.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(tall[i].top - tall[i].bottom, reference[i].top - reference[i].bottom, 0.02) << s.column[i];
      if (i == 0) continue;
      EXPECT_NEAR(tall[i - 1].bottom - tall[i].top, reference[i - 1].bottom - reference[i].top, 0.02)
          << "the gap above " << s.column[i];
    }
  }
}

// The play floor keeps the size it has on a phone: a wider screen gets more of it beside, never
// one picture scaled up to the width.
TEST(ScreenShapes, ThePlayFloorKeepsItsSizeOnWideScreens) {
  auto floorScale = [](const std::string& size) {
    RunResult r = Play(R"([{"wait": 2}, {"dump": "Ground"}])",
                       {.scene = "Game", .args = {"--level", "1", "--size", size}, .setup = {}});
    EXPECT_EQ(r.status, 0) << r.err << r.out;
    const auto dumps = r.Named("dump");
    return dumps.empty() ? -1.0 : dumps[0]["localScale"][0].get<double>();
  };
  const double phone = floorScale("1080x1920");
  for (const char* size : {"1920x1080", "2048x1536"}) EXPECT_NEAR(floorScale(size), phone, 1e-3) << size;
}

// A level with a floor of its own shows it across the whole of a wide screen: the copies beside
// the middle picture follow the floor the level sets, not the one the scene was authored with.
TEST(ScreenShapes, AWideScreenShowsTheLevelsOwnFloorAcross) {
  Probes()["floors"] = [](Engine::Runtime& rt) -> json {
    json names = json::array();
    Engine::GameObject* ground = rt.FindAny("Ground");
    if (!ground) return names;
    auto nameOf = [](const Engine::GameObject& object) -> json {
      const auto* renderer = object.GetComponent<Engine::SpriteRenderer>();
      if (!renderer || !renderer->sprite()) return nullptr;
      return Engine::AssetTraits<Engine::Sprite>::NameOf(*renderer->sprite());
    };
    names.push_back(nameOf(*ground));
    for (size_t i = 0; i < ground->transform().childCount(); ++i)
      names.push_back(nameOf(ground->transform().GetChild(i)->gameObject()));
    return names;
  };
  RunResult r = Play(R"([{"wait": 2}, {"probe": "floors"}])",
                     {.scene = "Main", .args = {"--level", "31", "--size", "1920x1080"}, .setup = {}});
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  const json floors = ProbeValues(r, "floors").at(0);
  ASSERT_GE(floors.size(), 3u) << floors;
  for (const auto& name : floors) EXPECT_EQ(name, "ground_deck") << floors;
}

// Panels keep the phone's width on a wide screen instead of stretching across it.
TEST(ScreenShapes, PanelsKeepThePhonesWidthOnWideScreens) {
  const std::pair<const char*, const char*> panels[] = {
      {"Settings", "Canvas/Panel"}, {"About", "Canvas/Panel"}, {"Levels", "Canvas/PlayConfirmDialog"}};
  for (const auto& [scene, path] : panels) {
    SCOPED_TRACE(std::string(scene) + " " + path);
    const auto phone = Rects(scene, "1080x1920", {path});
    const auto wide = Rects(scene, "1920x1080", {path});
    ASSERT_EQ(phone.size(), 1u);
    ASSERT_EQ(wide.size(), 1u);
    EXPECT_NEAR(wide[0].right - wide[0].left, phone[0].right - phone[0].left, 0.02);
  }
}

}  // namespace
