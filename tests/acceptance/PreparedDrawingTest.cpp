// The play screen draws a level's creatures, their animation frames and its dialogs from rasters
// made while the your-targets dialog shows: once play runs, drawing rasterises nothing new.
#include <gtest/gtest.h>

#include "acceptance/GameRun.hpp"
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

}  // namespace
