// Where and how sprites land on screen, and which one is on top.
#include <gtest/gtest.h>

#include "SceneTestSupport.hpp"
#include "engine/core/Transform.hpp"

namespace Engine::RenderTest {
namespace {

using SpriteRendererScene = SceneFixture;

// scene_quad is 2 x 1 world units (32 x 16 pixels here): red left half, green right half.
TEST_F(SpriteRendererScene, SpriteAtTheOriginLandsInTheCentre) {
  AddSprite("Quad", "scene_quad.svg");
  PixelImage image = DrawFrame();
  ExpectRectNear(InkBounds(image), {74, 152, 32, 16});
  EXPECT_TRUE(Near(image.At(80, 160), kRed));
  EXPECT_TRUE(Near(image.At(100, 160), kGreen));
}

struct PlacementCase {
  const char* name;
  Vector3 position;
  float angle;
  Vector3 scale;
  bool flipX, flipY;
  Rect bounds;
  Vector2 redAt, greenAt;  // pixels that must show each half
  const char* file = "scene_quad.svg";
};

void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class SceneSpritePlacement : public SceneFixture, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(SceneSpritePlacement, ShowsTransformAndFlips) {
  const PlacementCase& c = GetParam();
  SpriteRenderer& sr = AddSprite("Quad", c.file);
  sr.transform().SetLocalPosition(c.position);
  sr.transform().SetLocalEulerAngles({0, 0, c.angle});
  sr.transform().SetLocalScale(c.scale);
  sr.flipX = c.flipX;
  sr.flipY = c.flipY;
  PixelImage image = DrawFrame();
  ExpectRectNear(InkBounds(image), c.bounds);
  EXPECT_TRUE(Near(image.At(int(c.redAt.x), int(c.redAt.y)), kRed)) << "red half";
  EXPECT_TRUE(Near(image.At(int(c.greenAt.x), int(c.greenAt.y)), kGreen)) << "green half";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SceneSpritePlacement,
    ::testing::Values(
        // A world offset of (2, 3) is 32 pixels right and 48 up.
        PlacementCase{
            "moved", {2, 3, 0}, 0, {1, 1, 1}, false, false, {106, 104, 32, 16}, {112, 112}, {132, 112}},
        // Turning 90 degrees counter-clockwise puts the left (red) half at the bottom.
        PlacementCase{
            "rotated", {0, 0, 0}, 90, {1, 1, 1}, false, false, {82, 144, 16, 32}, {90, 170}, {90, 150}},
        PlacementCase{
            "flipX", {0, 0, 0}, 0, {1, 1, 1}, true, false, {74, 152, 32, 16}, {100, 160}, {80, 160}},
        // Flips mirror in the sprite's own space, before its rotation: red ends up on top.
        PlacementCase{"rotated and flipped",
                      {0, 0, 0},
                      90,
                      {1, 1, 1},
                      true,
                      false,
                      {82, 144, 16, 32},
                      {90, 150},
                      {90, 170}},
        PlacementCase{"flipY",
                      {0, 0, 0},
                      0,
                      {1, 1, 1},
                      false,
                      true,
                      {82, 144, 16, 32},
                      {90, 170},
                      {90, 150},
                      "scene_tall.svg"},
        PlacementCase{
            "scaled", {0, 0, 0}, 0, {2, 3, 1}, false, false, {58, 136, 64, 48}, {70, 160}, {110, 160}},
        // A negative x scale mirrors like flipX does.
        PlacementCase{"mirrored by scale",
                      {0, 0, 0},
                      0,
                      {-1, 1, 1},
                      false,
                      false,
                      {74, 152, 32, 16},
                      {100, 160},
                      {80, 160}}),
    [](const auto& info) {
      std::string n = info.param.name;
      for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return n;
    });

TEST_F(SpriteRendererScene, FollowsParentsAndThePivotAndSizeOfTheSprite) {
  // scene_corner: 200 px at 50 pixels per unit = 4 units (64 px), pivot at its bottom-left.
  GameObject& parent = rt.CreateObject("Parent");
  parent.transform().SetPosition({1, 1, 0});
  parent.transform().SetLocalEulerAngles({0, 0, 90});
  SpriteRenderer& sr = AddSprite("Corner", "scene_corner.svg", &parent);
  sr.transform().SetLocalPosition({1, 0, 0});  // one unit along the parent's x, which points up
  PixelImage image = DrawFrame();
  // Pivot at world (1, 2) = pixel (106, 128); turned 90 degrees the image extends left and up.
  ExpectRectNear(InkBounds(image), {42, 64, 64, 64});
  EXPECT_NEAR(sr.bounds().x, -3.0f, 1e-4f);
  EXPECT_NEAR(sr.bounds().y, 2.0f, 1e-4f);
  EXPECT_NEAR(sr.bounds().width, 4.0f, 1e-4f);
}

TEST_F(SpriteRendererScene, FollowsTheCameraAndTintsWithItsColour) {
  SpriteRenderer& sr = AddSprite("White", "scene_white.svg");
  sr.color = {0, 0, 1, 1};
  cameraObject->transform().SetPosition({-2, 0, -10});  // the view moves left: the sprite moves right
  camera->backgroundColor = {1, 0, 0, 1};
  PixelImage image = DrawFrame();
  EXPECT_TRUE(Near(image.At(122, 160), kBlue));
  EXPECT_TRUE(Near(image.At(80, 160), kRed)) << "background";
  camera->orthographicSize = 5;  // twice as close
  image = DrawFrame();
  EXPECT_TRUE(Near(image.At(90 + 64 + 20, 160), kBlue));
}

TEST_F(SpriteRendererScene, HiddenRenderersDrawNothing) {
  SpriteRenderer& disabled = AddSprite("Disabled", "scene_white.svg");
  disabled.SetEnabled(false);
  SpriteRenderer& inactive = AddSprite("Inactive", "scene_white.svg");
  inactive.gameObject().SetActive(false);
  SpriteRenderer& clear = AddSprite("Clear", "scene_white.svg");
  clear.color.a = 0.0f;
  AddSprite("NoSprite", "scene_white.svg").SetSprite(nullptr);
  EXPECT_EQ(CountInk(DrawFrame()), 0);
}

// Two overlapping squares; which colour shows in the middle.
struct SortCase {
  const char* name;
  std::string layerA;
  int orderA;
  std::string layerB;
  int orderB;
  bool bFirstInTree;
  bool expectA;  // A (red) on top
};

void PrintTo(const SortCase& c, std::ostream* os) { *os << c.name; }

class SpriteSorting : public SceneFixture, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SpriteSorting, DecidesWhatIsOnTop) {
  const SortCase& c = GetParam();
  GameObject& holder = rt.CreateObject("Holder");
  SpriteRenderer& a = AddSprite("A", "scene_white.svg", &holder);
  SpriteRenderer& b = AddSprite("B", "scene_white.svg", &holder);
  if (c.bFirstInTree) b.transform().SetAsFirstSibling();
  a.color = {1, 0, 0, 1};
  b.color = {0, 0, 1, 1};
  a.SetSortingLayerName(c.layerA);
  a.sortingOrder = c.orderA;
  b.SetSortingLayerName(c.layerB);
  b.sortingOrder = c.orderB;
  EXPECT_TRUE(Near(DrawFrame().At(90, 160), c.expectA ? kRed : kBlue));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpriteSorting,
    ::testing::Values(SortCase{"later_sibling_on_top", "Default", 0, "Default", 0, false, false},
                      SortCase{"earlier_sibling_below", "Default", 0, "Default", 0, true, true},
                      SortCase{"order_beats_tree", "Default", 1, "Default", 0, false, true},
                      SortCase{"layer_beats_order", "Foreground", -5, "Creatures", 50, false, true},
                      SortCase{"unknown_layer_is_default", "NoSuchLayer", 0, "Default", 1, false, false},
                      SortCase{"background_below_default", "Background", 0, "Default", -100, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The layer's place is looked up once and kept: a later change of the name or of the layer
// list must still reach the draw order.
TEST_F(SpriteRendererScene, LayerChangesAfterAFrameReachTheDrawOrder) {
  SpriteRenderer& a = AddSprite("A", "scene_white.svg");
  SpriteRenderer& b = AddSprite("B", "scene_white.svg");
  a.SetSortingLayerName("Foreground");
  b.SetSortingLayerName("Background");
  auto top = [&] { return render->CollectRenderers().back(); };
  ASSERT_EQ(top(), &a);
  a.SetSortingLayerName("Background");
  EXPECT_EQ(top(), &b) << "same layer now: the later sibling is on top";
  const std::vector<std::string> saved = SortingLayers::names();
  SortingLayers::Set({"Foreground", "Default", "Background"});
  b.SetSortingLayerName("Foreground");
  EXPECT_EQ(top(), &a) << "Foreground is now the back layer";
  SortingLayers::Set({"Background", "Default", "Foreground"});
  EXPECT_EQ(top(), &b) << "the list changed back without any renderer being touched";
  SortingLayers::Set(saved);
}

// What is drawn follows the tree from frame to frame: added, switched off, destroyed.
TEST_F(SpriteRendererScene, CollectedRenderersFollowTheTree) {
  SpriteRenderer& a = AddSprite("A", "scene_white.svg");
  EXPECT_EQ(render->CollectRenderers(), std::vector<Renderer*>{&a});
  SpriteRenderer& b = AddSprite("B", "scene_white.svg");
  EXPECT_EQ(render->CollectRenderers(), (std::vector<Renderer*>{&a, &b}));
  a.SetEnabled(false);
  EXPECT_EQ(render->CollectRenderers(), std::vector<Renderer*>{&b});
  a.SetEnabled(true);
  b.transform().SetAsFirstSibling();
  EXPECT_EQ(render->CollectRenderers(), (std::vector<Renderer*>{&b, &a}));
  rt.DestroyImmediate(&b.gameObject());
  EXPECT_EQ(render->CollectRenderers(), std::vector<Renderer*>{&a});
}

// A crowd of equal keys (creatures on one layer and order) keeps the tree order exactly.
TEST_F(SpriteRendererScene, EqualKeysKeepTheTreeOrderInACrowd) {
  std::vector<Renderer*> front, back;
  for (int i = 0; i < 60; ++i) {
    SpriteRenderer& r = AddSprite("R" + std::to_string(i), "scene_white.svg");
    r.SetSortingLayerName(i % 3 == 0 ? "Foreground" : "Creatures");
    (i % 3 == 0 ? front : back).push_back(&r);
  }
  back.insert(back.end(), front.begin(), front.end());
  EXPECT_EQ(render->CollectRenderers(), back);
}

TEST_F(SpriteRendererScene, PersistentObjectsSortBelowTheSceneAtTheSameOrder) {
  SpriteRenderer& kept = AddSprite("Kept", "scene_white.svg");
  kept.color = {1, 0, 0, 1};
  rt.DontDestroyOnLoad(kept.gameObject());
  SpriteRenderer& local = AddSprite("Local", "scene_white.svg");
  local.color = {0, 0, 1, 1};
  // Created first but in the active scene: drawn over the persistent one.
  EXPECT_TRUE(Near(DrawFrame().At(90, 160), kBlue));
  ASSERT_GE(render->CollectRenderers().size(), 2u);
  EXPECT_EQ(render->CollectRenderers().front(), &kept);
}

}  // namespace
}  // namespace Engine::RenderTest
