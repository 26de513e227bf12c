/*
 * Holds the shipped creature, effect and shared templates to what game code looks up in them by
 * name, component or drawing order. A test gets its own runtime on the content folder, with the
 * animation system added and a scene open, then reads a stored template or spawns a copy and runs
 * frames on it. The creature tests build their list from the template files on disk, and the file
 * name gives the expected root and sprite names. Tests that run frames over several templates open
 * a new scene per entry, so one copy cannot disturb the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/anim/AnimationSystem.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/content/AssetDatabase.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/SpriteAsset.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "engine/render/TrailRenderer.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/paths/PathObject.hpp"
#include "game/paths/PathObjectMove.hpp"
#include "game/play/Cursor.hpp"
#include "game/play/TargetScore.hpp"
#include "support/TestPaths.hpp"
#include "utility/TemplatesManager.hpp"

namespace {

using namespace Engine;
using Swatfall::Game::PathObject;

// The game's own creature and effect templates, loaded from the shipped content folder.
class CreatureContent : public testing::Test {
 protected:
  void SetUp() override {
    rt.AddSystem(std::make_unique<AnimationSystem>(rt));
    rt.NewScene("Content");
  }
  // Throws instead of returning null, so callers can use the reference at once; the test then
  // fails with the template's name and the loader's message.
  GameObject& Template(const std::string& name) {
    std::string err;
    GameObject* t = rt.assets().Template(name, &err);
    if (!t) throw std::runtime_error(name + ": " + err);
    return *t;
  }
  GameObject& Spawn(const std::string& name, Vector3 at = {}) {
    return *rt.Instantiate(Template(name), at, {});
  }
  static std::string SpriteName(const SpriteRenderer& r) {
    return r.sprite() ? AssetTraits<Sprite>::NameOf(*r.sprite()) : "";
  }

  Runtime rt{TestPaths::Content()};
};

struct Kind {
  std::string file;
  std::string root;  // level targets match creatures by this name
  PathObject::Type type;
};

// Every creature template of the shipped content, so a new kind is checked as soon as it exists.
std::vector<Kind> Kinds(Runtime& rt) {
  std::vector<Kind> kinds;
  const std::filesystem::path folder =
      std::filesystem::path(TestPaths::Content()) / "templates" / "creatures";
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() != ".json") continue;
    const std::string file = entry.path().stem().string();
    std::string root = file;
    // Only the first letter changes, so ant gives Ant. The cast to unsigned char is needed because
    // toupper is undefined for negative char values.
    root[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(root[0])));
    std::string err;
    GameObject* t = rt.assets().Template("creatures/" + file, &err);
    const PathObject* po = t ? t->GetComponent<PathObject>() : nullptr;
    // A template that fails to load or has no PathObject is still listed, as GROUND, so the tests
    // reach it and fail on it by name instead of passing it over.
    kinds.push_back({file, root, po ? po->type : PathObject::Type::GROUND});
  }
  std::sort(kinds.begin(), kinds.end(), [](const Kind& a, const Kind& b) { return a.file < b.file; });
  return kinds;
}

// Name, kind, size, a hit box on the body, a kinematic body, flyers drawn over crawlers and
// shadows under their bodies.
TEST_F(CreatureContent, EveryCreatureIsAHittableNamedBodyOfItsKind) {
  int highestCrawler = -1000, lowestFlyer = 1000;
  const std::vector<Kind> kinds = Kinds(rt);
  ASSERT_GE(kinds.size(), 10u);
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.file);
    EXPECT_EQ(Template("creatures/" + k.file).name(), k.root);
    GameObject& go = Spawn("creatures/" + k.file);
    auto* po = go.GetComponent<PathObject>();
    ASSERT_NE(po, nullptr);
    // k.type was read from the stored template, so this shows that the copy keeps it.
    EXPECT_EQ(po->type, k.type);
    EXPECT_NE(go.GetComponent<Swatfall::Game::PathObjectMove>(), nullptr);
    auto* body = go.GetComponent<Rigidbody2D>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->bodyType(), RigidbodyType2D::Kinematic);

    auto* picture = go.GetComponent<SpriteRenderer>();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(SpriteName(*picture), k.file + "_0");
    EXPECT_EQ(picture->sortingLayerName(), "Creatures");
    const Rect drawn = picture->bounds();
    EXPECT_GE(std::max(drawn.width, drawn.height), 1.2f);

    // The box lies inside the picture and covers a good part of it.
    auto* box = go.GetComponent<BoxCollider2D>();
    ASSERT_NE(box, nullptr);
    const Vector2 size = box->size(), offset = box->offset();
    EXPECT_LE(size.x, drawn.width);
    EXPECT_LE(size.y, drawn.height);
    // With a picture of 2 by 1 units the box needs an area of at least 0.3, say 0.6 by 0.5.
    EXPECT_GE(size.x * size.y, 0.15f * drawn.width * drawn.height);
    // The far edge of the box lies at the offset plus half the size. In a picture 2 wide, a box
    // 1.2 wide may shift by 0.4, as 0.4 + 0.6 = 1; the small margin absorbs rounding.
    EXPECT_LE(std::fabs(offset.x) + size.x / 2, drawn.width / 2 + 1e-4f);
    EXPECT_LE(std::fabs(offset.y) + size.y / 2, drawn.height / 2 + 1e-4f);

    GameObject* shadow = go.FindChild("Shadow");
    ASSERT_NE(shadow, nullptr);
    auto* shade = shadow->GetComponent<SpriteRenderer>();
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->sortingLayerName(), "Creatures");
    EXPECT_LT(shade->sortingOrder, picture->sortingOrder);

    if (k.type == PathObject::Type::FLY)
      lowestFlyer = std::min(lowestFlyer, picture->sortingOrder);
    else
      highestCrawler = std::max(highestCrawler, picture->sortingOrder);
  }
  // Comparing the extremes covers each pair: with crawlers up to 5, the flyers must start at 6.
  EXPECT_GT(lowestFlyer, highestCrawler);
}

// Each creature's controller cycles its two frames, crawlers slower than flyers.
TEST_F(CreatureContent, EveryCreatureCyclesItsTwoFrames) {
  for (const Kind& k : Kinds(rt)) {
    SCOPED_TRACE(k.file);
    rt.NewScene("Content");
    GameObject& go = Spawn("creatures/" + k.file);
    auto* picture = go.GetComponent<SpriteRenderer>();
    int changes = 0;
    std::string last = SpriteName(*picture);
    for (int frame = 0; frame < 60; ++frame) {  // one second
      rt.Frame(1.0 / 60);
      const std::string now = SpriteName(*picture);
      EXPECT_TRUE(now == k.file + "_0" || now == k.file + "_1") << now;
      // Counts switches, not cycles: 8 changes in the second mean each picture is held about 1/8
      // s, four full cycles.
      if (now != last) ++changes;
      last = now;
    }
    if (k.type == PathObject::Type::GROUND) {
      EXPECT_GE(changes, 6);
      EXPECT_LE(changes, 10);
    } else {
      EXPECT_GE(changes, 12);
    }
  }
}

// The smash effect carries what PathObject's squash takes out of it.
TEST_F(CreatureContent, SmashEffectHasItsDelayedExplosionAndAStainUnderTheCreature) {
  GameObject& ant = Spawn("creatures/ant");
  GameObject& fx = Spawn("effects/smash");
  GameObject* bug = nullptr;
  // Looks at the direct children only, so a BugExplosion nested deeper leaves the pointer null and
  // fails with the message below.
  for (const auto& child : fx.children())
    if (child->name() == "BugExplosion") bug = child.get();
  ASSERT_NE(bug, nullptr) << "BugExplosion must be a direct child";
  auto* ps = bug->GetComponent<ParticleSystem>();
  ASSERT_NE(ps, nullptr);
  EXPECT_FLOAT_EQ(ps->startDelay, 1.9f);
  EXPECT_FALSE(ps->looping);
  // The last particle can appear at delay plus duration and then lives its lifetime, so 1.9 leaves
  // 1.1 s for both. The sum is a bound only because the system does not loop.
  EXPECT_LE(ps->startDelay + ps->duration + ps->startLifetime, 3.0f) << "the explosion is removed after 3 s";
  GameObject* splat = fx.FindChild("Splat");
  ASSERT_NE(splat, nullptr);
  auto* stain = splat->GetComponent<SpriteRenderer>();
  ASSERT_NE(stain, nullptr);
  // Layer and order are folded into one number, so layer 2 with order 5 gives 2005. This ranks
  // correctly while orders stay well below 1000. The shadow is the lower of the creature's two
  // pictures, so a stain beneath it is beneath the body too.
  EXPECT_LT(SortingLayers::IndexOf(stain->sortingLayerName()) * 1000 + stain->sortingOrder,
            SortingLayers::IndexOf("Creatures") * 1000 +
                ant.FindChild("Shadow")->GetComponent<SpriteRenderer>()->sortingOrder);
}

// The copies the game never removes itself must go on their own, and soon.
TEST_F(CreatureContent, EffectsRemoveThemselves) {
  for (const char* name : {"effects/vanish", "effects/bonus", "effects/penalty", "ui/finger_print"}) {
    SCOPED_TRACE(name);
    rt.NewScene("Content");
    // The id is kept rather than the reference, which would dangle once the effect removes itself.
    const int id = Spawn(name).GetInstanceID();
    // 60 * 3 / 2 is 90 frames, 1.5 s at 60 frames a second.
    rt.Run(60 * 3 / 2);
    bool alive = false;
    rt.ForEachObject([&](GameObject& go) { alive = alive || go.GetInstanceID() == id; });
    EXPECT_FALSE(alive);
  }
}

// The popup starts at (2, 3), so the canvas must end at (2, 4) with x unchanged. It is read while
// the effect still exists, so the run has to end before the effect removes itself.
TEST_F(CreatureContent, ScorePopupRisesOneUnit) {
  GameObject& fx = Spawn("effects/bonus", {2, 3, 0});
  GameObject* canvas = fx.FindChild("Canvas");
  ASSERT_NE(canvas, nullptr);
  rt.Run(50);  // past the 0.8 s rise
  EXPECT_NEAR(canvas->transform().position().x, 2.0f, 1e-4f);
  EXPECT_NEAR(canvas->transform().position().y, 4.0f, 1e-3f);
  ASSERT_NE(fx.FindChild("Canvas/Label/Text"), nullptr);
  EXPECT_EQ(fx.FindChild("Canvas/Label/Text")->GetComponent<Text>()->text(), "+10");
}

// The shared templates hold what their readers look up.
TEST_F(CreatureContent, SharedTemplatesAreWiredAndHaveTheirNamedParts) {
  // The stored templates themselves: copies would claim the single instances.
  auto* holder = Template("TemplatesManager").GetComponent<Swatfall::Utility::TemplatesManager>();
  ASSERT_NE(holder, nullptr);
  // Stops the test here, since three of the four are dereferenced below.
  ASSERT_TRUE(holder->targetScoreTemplate && holder->targetStageTemplate && holder->fingerPrintTemplate &&
              holder->highLightTemplate);

  auto* counter = holder->targetScoreTemplate->GetComponent<Swatfall::Game::TargetScore>();
  ASSERT_NE(counter, nullptr);
  ASSERT_TRUE(counter->cover && counter->scoreText);
  EXPECT_EQ(counter->cover->type, ImageType::Filled);
  EXPECT_FLOAT_EQ(counter->cover->fillAmount(), 1.0f);

  GameObject* label = holder->targetStageTemplate->FindChild("Counter/Text");
  ASSERT_NE(label, nullptr);
  EXPECT_NE(label->GetComponent<Text>(), nullptr);
  EXPECT_NE(holder->highLightTemplate->FindChild("YouHere"), nullptr);
  EXPECT_TRUE(holder->highLightTemplate->transform().isRect());

  auto* cursor = Template("Cursor").GetComponent<Swatfall::Game::Cursor>();
  ASSERT_NE(cursor, nullptr);
  ASSERT_TRUE(cursor->trailRenderer && cursor->shadow);
  EXPECT_NE(cursor->trailRenderer->GetComponent<TrailRenderer>(), nullptr);
  EXPECT_FALSE(cursor->trailRenderer->activeSelf());
}

}  // namespace
