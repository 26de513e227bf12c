// The play screen draws a level's creatures, their animation frames and its dialogs from rasters
// made while the your-targets dialog shows: once play runs, drawing rasterises nothing new.
#include <gtest/gtest.h>

#include "acceptance/GameRun.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/backend/Graphics.hpp"

namespace {

using namespace GameRun;

json Rasters(Engine::Runtime& rt) {
  auto* render = rt.GetSystem<Engine::RenderSystem>();
  int creatures = 0;
  for (auto* po : rt.FindObjectsOfType<Swatfall::Game::PathObject>()) creatures += po->destroyed() ? 0 : 1;
  return {{"made", render->graphics().cacheStats().rasterisations},
          {"queued", render->preparing()},
          {"creatures", creatures}};
}

// Every frame drawn, as in a window.
void DrawEveryFrame(Engine::App& app) {
  auto* render = app.runtime().GetSystem<Engine::RenderSystem>();
  render->graphics();
  render->SetDrawEveryFrame(true);
}

TEST(PreparedDrawing, PlayDrawsTheLevelFromRastersMadeWhileTheTargetsDialogShows) {
  Probes()["rasters"] = Rasters;
  // Past the dialog and its closing animation, then twelve seconds of creatures coming and going.
  const std::string script = R"([{"wait": 4.6}, {"probe": "rasters"}, {"wait": 12}, {"probe": "rasters"}])";
  RunResult r =
      Play(script,
           {.scene = "Game", .args = {"--level", "30", "--size", "270x480"}, .setup = [](Engine::App& app) {
              // Every frame drawn, as in a window.
              auto* render = app.runtime().GetSystem<Engine::RenderSystem>();
              render->graphics();
              render->SetDrawEveryFrame(true);
            }});
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  const std::vector<json> probes = ProbeValues(r, "rasters");
  ASSERT_EQ(probes.size(), 2u);
  EXPECT_EQ(probes[0]["queued"], 0);
  EXPECT_GT(probes[1]["creatures"].get<int>(), 3);
  EXPECT_EQ(probes[1]["made"], probes[0]["made"]) << "rasterised in play";
}

TEST(PreparedDrawing, AScreensHiddenDialogsArePreparedOverItsFirstFrames) {
  Probes()["rasters"] = Rasters;
  // The level list opened from the main screen (the graphics exist by then, as in a window), its
  // first second, then its play dialog shown (the frame that fills in the level's targets) and
  // popping in and resting.
  const std::string script =
      R"([{"wait": 0.2}, {"call": "UIEvents", "method": "LoadLevelsScene"}, {"wait": 1.5},
      {"probe": "rasters"}, {"call": "UIEvents", "method": "ShowPlayConfirmDialog", "arg": 1},
      {"probe": "rasters"}, {"wait": 1}, {"probe": "rasters"}])";
  RunResult r = Play(script, {.scene = "Main", .args = {"--size", "270x480"}, .setup = DrawEveryFrame});
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  const std::vector<json> probes = ProbeValues(r, "rasters");
  ASSERT_EQ(probes.size(), 3u);
  EXPECT_EQ(probes[0]["queued"], 0);
  // Showing it makes only what was filled in since the screen opened (the target's icon, its
  // counter and shadow), not the panel or the buttons.
  EXPECT_LE(probes[1]["made"].get<int>() - probes[0]["made"].get<int>(), 4);
  EXPECT_EQ(probes[2]["made"], probes[1]["made"]) << "rasterised while the dialog popped in";
}

}  // namespace
