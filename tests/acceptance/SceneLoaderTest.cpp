// Scene changes through the real loader: a fade of about a third of a second each way that
// swallows touches on both screens, nothing at all for an empty scene name, and an immediate,
// touchable change when the loader has no fade layer.
#include <gtest/gtest.h>

#include "acceptance/GameRun.hpp"
#include "acceptance/PlayRun.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "game/ui/UIEvents.hpp"
#include "utility/SceneLoader.hpp"

namespace {

using namespace GameRun;
using PlayRun::Scenes;
using Swatfall::Utility::SceneLoader;

json Loader(Engine::Runtime&) {
  SceneLoader* loader = SceneLoader::instance.get();
  if (!loader) return nullptr;
  json v{{"active", loader->gameObject().activeSelf()}};
  if (loader->canvasGroup) {
    v["alpha"] = loader->canvasGroup->alpha;
    v["blocks"] = loader->canvasGroup->blocksRaycasts;
  }
  return v;
}

double TimeOf(const RunResult& r, const std::string& event, size_t n) {
  for (const auto& e : r.events)
    if (e["event"] == event && n-- == 0) return e["time"];
  ADD_FAILURE() << "no " << event << " event";
  return 0.0;
}

TEST(SceneChange, FadesOverBothScreensAndSwallowsTheirTouches) {
  Probes()["loader"] = Loader;
  // A tap on "Play" while the main screen fades out, and one on "Back" while the settings
  // screen fades in: neither may get through.
  RunResult r = Play(R"([
    {"wait": 1.0},
    {"call": "UIEvents", "method": "LoadSettingsScene"},
    {"wait": 0.1}, {"probe": "loader"},
    {"tap": "Canvas/PlayButton"},
    {"wait": 0.3},
    {"wait": 0.1}, {"probe": "loader"},
    {"tap": "Canvas/BackButton"},
    {"wait": 1.0}, {"probe": "loader"}
  ])",
                     {.scene = "Main", .args = {}, .setup = {}});
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  EXPECT_TRUE(r.Named("error").empty()) << r.out;
  EXPECT_EQ(Scenes(r), (std::vector<std::string>{"Main", "Settings"}));
  const std::vector<json> loader = ProbeValues(r, "loader");
  ASSERT_EQ(loader.size(), 3u);
  EXPECT_EQ(loader[0]["blocks"], true) << "fading in";
  EXPECT_EQ(loader[1]["blocks"], true) << "fading out";
  EXPECT_EQ(loader[2], (json{{"active", false}, {"alpha", loader[2]["alpha"]}, {"blocks", false}}));
  EXPECT_LE(loader[2]["alpha"].get<float>(), 0.0f);
  // Ten steps of at least 0.03 s each way.
  const double fadeIn = TimeOf(r, "scene", 1) - TimeOf(r, "call", 0);
  EXPECT_GT(fadeIn, 0.3);
  EXPECT_LT(fadeIn, 0.45);
  // Only the first press clicked.
  const std::vector<std::string> sounds = Sounds(r.events);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "click"), 1) << Join(sounds);
}

TEST(SceneChange, AnEmptySceneNameOnlyWakesTheLoader) {
  Probes()["loader"] = Loader;
  Probes()["load nothing"] = [](Engine::Runtime&) {
    // Started on the hub, as the hub's own scene loads are.
    Swatfall::Game::UIEvents::instance->StartCoroutine(SceneLoader::instance->LoadScene(""));
    return json();
  };
  RunResult r = Play(R"([
    {"wait": 1.0}, {"probe": "load nothing"}, {"wait": 1.0}, {"probe": "loader"}
  ])",
                     {.scene = "Main", .args = {}, .setup = {}});
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  EXPECT_EQ(Scenes(r), (std::vector<std::string>{"Main"}));
  EXPECT_TRUE(r.Logs("").empty() || r.Named("log").size() == r.Logs("").size());
  for (const auto& e : Between(r, "probe", 0)) EXPECT_NE(e["event"], "log") << e.dump();
  const json state = ProbeValues(r, "loader").at(0);
  EXPECT_EQ(state["active"], true);
  EXPECT_EQ(state["blocks"], false);
}

TEST(SceneChange, WithoutAFadeLayerTheNextSceneComesAtOnceAndTakesTouches) {
  // Once the first scene has faded in, the loader loses its layer and the layer's picture.
  Probes()["drop the fade layer"] = [](Engine::Runtime& rt) {
    SceneLoader& loader = *SceneLoader::instance;
    rt.DestroyImmediate(loader.canvasGroup.get());
    rt.DestroyImmediate(&loader.transform().Find("Fade")->gameObject());
    return json();
  };
  RunResult r = Play(R"([
    {"wait": 1.0},
    {"probe": "drop the fade layer"},
    {"call": "UIEvents", "method": "LoadSettingsScene"},
    {"wait": 0.1},
    {"tap": "Canvas/BackButton"},
    {"wait": 0.5}
  ])",
                     {.scene = "Main", .args = {}, .setup = {}});
  ASSERT_EQ(r.status, 0) << r.err << r.out;
  EXPECT_TRUE(r.Named("error").empty()) << r.out;
  // The back button's tap gets through: the main screen comes back.
  EXPECT_EQ(Scenes(r), (std::vector<std::string>{"Main", "Settings", "Main"}));
  EXPECT_LT(TimeOf(r, "scene", 1) - TimeOf(r, "call", 0), 0.1);
}

}  // namespace
