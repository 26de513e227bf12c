// Sprites as content assets, and the scene components read from content JSON.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "RenderTestSupport.hpp"
#include "engine/content/AssetDatabase.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/SpriteAsset.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TrailRenderer.hpp"

namespace Engine::RenderTest {
namespace {

namespace fs = std::filesystem;

// Gives each test its own small content tree on disk. Tests add their files with Write and then
// open a local Runtime on root_, which is destroyed before the fixture's destructor removes the
// tree.
class SpriteAssetScene : public ::testing::Test {
 protected:
  SpriteAssetScene() {
    // The process id keeps test processes running side by side out of each other's folder. Tests
    // within one process share the name, so the folder is cleared before it is filled.
    root_ = fs::path(::testing::TempDir()) / ("scene_assets_" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "sprites" / "ui");
    fs::create_directories(root_ / "scenes");
    fs::copy_file(SpritePath("scene_quad.svg"), root_ / "sprites" / "quad.svg");
    fs::copy_file(SpritePath("scene_corner.svg"), root_ / "sprites" / "ui" / "corner.svg");
    // The sidecar has the full file name of its sprite plus .json, so it must be renamed along
    // with the image. quad is copied without one.
    fs::copy_file(SpritePath("scene_corner.svg.json"), root_ / "sprites" / "ui" / "corner.svg.json");
  }
  ~SpriteAssetScene() override { fs::remove_all(root_); }

  // The temporary stream closes at the end of the statement, so the text is written out before a
  // Runtime opened afterwards reads it. The stream does not create folders: rel must lie in one
  // the constructor made.
  void Write(const fs::path& rel, const std::string& text) { std::ofstream(root_ / rel) << text; }

  fs::path root_;
};

TEST_F(SpriteAssetScene, LoadsOncePerNameWithItsSidecar) {
  Runtime rt(root_);
  std::string error;
  auto a = AssetTraits<Sprite>::Load(rt.assets(), "quad", &error);
  ASSERT_TRUE(a) << error;
  // Compares the shared pointers, so the second load must return the same Sprite object and not an
  // equal copy.
  EXPECT_EQ(AssetTraits<Sprite>::Load(rt.assets(), "quad", &error), a) << "cached";
  EXPECT_EQ(a->naturalSize(), Vector2(200, 100));
  auto corner = AssetTraits<Sprite>::Load(rt.assets(), "ui/corner", &error);
  ASSERT_TRUE(corner) << error;
  EXPECT_EQ(corner->pivot, Vector2(0, 0));
  // Four units from the 200 px image mean 50 pixels per unit.
  EXPECT_EQ(corner->worldSize(), Vector2(4, 4));
  // NameOf is given only the sprite and no asset database, so the runtime is made current before
  // the call.
  rt.MakeCurrent();
  EXPECT_EQ(AssetTraits<Sprite>::NameOf(*corner), "ui/corner");
}

TEST_F(SpriteAssetScene, BadNamesAndFilesAreReportedByName) {
  Write("sprites/broken.svg", "<svg this is not");
  Runtime rt(root_);
  struct Case {
    const char* name;
    const char* mentions;
  };
  // Three ways to fail: no such file, a name that climbs out of the sprites folder, and a file
  // that exists but does not parse. The first two must be quoted in the message exactly as they
  // were asked for.
  for (const Case& c :
       {Case{"missing", "\"missing\""}, Case{"../scenes/x", "\"../scenes/x\""}, Case{"broken", "broken"}}) {
    // A fresh string for each case, so that a message left by an earlier one cannot satisfy the
    // check.
    std::string error;
    EXPECT_FALSE(AssetTraits<Sprite>::Load(rt.assets(), c.name, &error)) << c.name;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
  // --check-content visits every sprite file: only the broken one is at fault.
  ContentErrors errors = rt.assets().CheckAll();
  // An assertion, because errors[0] is read next. A count of one also shows that quad and
  // ui/corner pass and that the failed lookups above add no entries.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].file.find("sprites/broken.svg"), std::string::npos) << errors[0].ToString();
}

TEST_F(SpriteAssetScene, SceneComponentsReadTheirFields) {
  Write("scenes/Fx.json", R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
     "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": "#102030"}]},
    {"name": "Bug", "components": [
      {"type": "SpriteRenderer", "sprite": {"sprite": "quad"}, "color": "#ff000080", "flipX": true,
       "sortingLayerName": "Creatures", "sortingOrder": 3},
      {"type": "TrailRenderer", "time": 0.5, "startWidth": 0.3, "minVertexDistance": 0.1}]},
    {"name": "BugExplosion", "components": [
      {"type": "ParticleSystem", "looping": false, "startDelay": 1.9, "stopAction": "Destroy",
       "simulationSpace": "World", "bursts": [{"time": 0.25, "count": 7}], "sprite": {"sprite": "ui/corner"}}]}
  ]})");
  Runtime rt(root_);
  ASSERT_TRUE(rt.LoadSceneNow("Fx"));
  Camera* cam = Camera::main(rt);
  ASSERT_TRUE(cam);
  EXPECT_FLOAT_EQ(cam->orthographicSize, 5);
  auto* sr = rt.Find("Bug")->GetComponent<SpriteRenderer>();
  // The name in the JSON must have become a loaded sprite. The test stops here if it did not,
  // since the next line dereferences it.
  ASSERT_TRUE(sr && sr->sprite());
  EXPECT_EQ(sr->sprite()->naturalSize(), Vector2(200, 100));
  EXPECT_TRUE(sr->flipX);
  EXPECT_EQ(sr->sortingOrder, 3);
  // The last two hex digits of #ff000080 are the alpha: 0x80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(sr->color.a, 128 / 255.0f, 1e-3f);
  EXPECT_FLOAT_EQ(rt.Find("Bug")->GetComponent<TrailRenderer>()->minVertexDistance, 0.1f);
  auto* ps = rt.Find("BugExplosion")->GetComponent<ParticleSystem>();
  ASSERT_TRUE(ps);
  EXPECT_EQ(ps->stopAction, ParticleSystemStopAction::Destroy);
  EXPECT_EQ(ps->simulationSpace, ParticleSystemSimulationSpace::World);
  ASSERT_EQ(ps->bursts.size(), 1u);
  EXPECT_EQ(ps->bursts[0].count, 7);
  EXPECT_TRUE(ps->sprite());
  // A copy shares the sprite and keeps every field.
  GameObject* copy = rt.Instantiate(*rt.Find("Bug"));
  // The same pointer is expected, so instantiating does not load or duplicate the image.
  EXPECT_EQ(copy->GetComponent<SpriteRenderer>()->sprite(), sr->sprite());
  EXPECT_TRUE(copy->GetComponent<SpriteRenderer>()->flipX);
}

TEST_F(SpriteAssetScene, BrokenFieldsNameTheFileAndPointer) {
  // Two faults in separate components: a sprite that does not exist and a stopAction that is not a
  // known value.
  Write("scenes/Bad.json", R"({"objects": [{"name": "Bug", "components": [
      {"type": "SpriteRenderer", "sprite": {"sprite": "nope"}},
      {"type": "ParticleSystem", "stopAction": "Explode"}]}]})");
  Runtime rt(root_);
  ContentErrors errors;
  rt.assets().BuildScene("Bad", errors);
  // Both faults must come back from one build, so it may not stop at the first.
  ASSERT_EQ(errors.size(), 2u);
  // The messages are joined so that the checks below do not depend on the order in which the
  // errors are reported.
  std::string all = errors[0].ToString() + "\n" + errors[1].ToString();
  EXPECT_NE(all.find("Bad.json"), std::string::npos) << all;
  // The pointer counts components from 0, so this is the sprite field of the SpriteRenderer.
  EXPECT_NE(all.find("/components/0/sprite"), std::string::npos) << all;
  EXPECT_NE(all.find("\"nope\""), std::string::npos) << all;
  EXPECT_NE(all.find("Explode"), std::string::npos) << all;
}

}  // namespace
}  // namespace Engine::RenderTest
