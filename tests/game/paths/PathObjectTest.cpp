/*
 * Hits hand-made creatures in each destroy mode and checks what follows for score, lives, target
 * counter, effects and the creature pool. The fixture supplies a path, the bonus and penalty
 * effects and the list of hit effects; Counter sets up target 0 and Creature makes a pooled
 * creature that may point at it. A test with a wanted creature therefore calls Counter before the
 * hit. Score and lives change within the hit, but objects go away only as frames run, so tests
 * take a Ref beforehand and check it afterwards.
 */
#include <gtest/gtest.h>

#include "PathsFixture.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/physics/Rigidbody2D.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/play/TargetScore.hpp"

namespace PathsTest {
namespace {

using DM = PathObject::DestroyMode;
using Swatfall::Game::TargetScore;

struct PathObjectTest : PathsFixture {
  // The position selects the effect: ray at 0, smash at 1.
  std::vector<Ref<GameObject>> effects;
  Path* path = nullptr;

  void SetUp() override {
    PathsFixture::SetUp();
    gm->scoreBonusEffect = Ref<GameObject>(&Template("effects/bonus"));
    gm->scorePenaltyEffect = Ref<GameObject>(&Template("effects/penalty"));
    effects = {Ref<GameObject>(&Template("effects/ray")), Ref<GameObject>(&Template("effects/smash"))};
    path = &MakePath("line");
    // With removal at the path's end switched off, a creature that disappears does so because of
    // the hit.
    path->destoryObjectsOnReachEnd = false;
  }
  /// A counter for a target of `count` creatures, already showing `value`.
  TargetScore& Counter(int count, int value = 0) {
    AddTarget("bug", count);
    GameObject& go = rt.CreateObject("Counter", nullptr, true);
    auto& score = go.AddComponent<TargetScore>();
    score.cover = Ref<Image>(&rt.CreateObject("Cover", &go, true).AddComponent<Image>());
    score.scoreText = Ref<Text>(&rt.CreateObject("Text", &go, true).AddComponent<Text>());
    score.maxValue = count;
    score.value = value;
    // The counter's place in this list must equal the creature's targetIndex. Creature uses 0, so
    // a test calls Counter at most once.
    gm->targetsScore.emplace_back(&score);
    return score;
  }
  PathObject& Creature(bool wanted, Vector3 at = {1.5f, -2, 0}) {
    GameObject* go = rt.Instantiate(Template("creatures/bug"), at, {});
    // Unequal sides let the smash test tell which side a size was derived from.
    go->transform().SetLocalScale({0.5f, 0.8f, 0});
    auto* po = go->GetComponent<PathObject>();
    po->pathObjectMove->path = Ref<Path>(path);
    po->pathObjectMove->moveToFirstPoint = true;
    po->pathObjectMove->MoveToStart();
    // An unwanted creature keeps the template's target values.
    if (wanted) {
      po->isTarget = true;
      po->targetIndex = 0;
    }
    // No path spawned this creature, so it is pooled by hand; otherwise the checks for an empty
    // pool would prove nothing.
    registry().AddToPool(po);
    return *po;
  }
  // Null means no such object exists, which tests use as proof that an effect was not made.
  GameObject* Root(const std::string& name) { return rt.Find(name); }
};

TEST_F(PathObjectTest, WantedCreatureFillsItsCounterAndScores) {
  TargetScore& counter = Counter(4);
  gm->levelScore = 20;
  gm->currentLives = 2;
  PathObject& po = Creature(true);
  // The Ref turns false once the object is destroyed, while po must not be touched after that.
  Ref<GameObject> go(&po.gameObject());
  po.OnHit(DM::RAY, effects, false);
  EXPECT_TRUE(po.IsDestroying());
  EXPECT_FLOAT_EQ(counter.cover->fillAmount(), 0.75f);  // a quarter per squash of four
  EXPECT_EQ(counter.value, 1);
  EXPECT_EQ(gm->levelScore, 30);
  EXPECT_EQ(gm->currentLives, 2);
  EXPECT_FALSE(po.GetComponent<BoxCollider2D>()->enabled());
  EXPECT_FALSE(po.GetComponent<Animator>()->enabled());
  ASSERT_NE(Root("Bonus(Clone)"), nullptr);
  // Checked before any frame runs, so the creature still stands where it was made.
  EXPECT_EQ(Root("Bonus(Clone)")->transform().position(), Vector3(1.5f, -2, 0));
  // RAY: gone at the end of the frame; its effect stays where it was made.
  ASSERT_NE(Root("RayEffect(Clone)"), nullptr);
  rt.Frame(kFrame);
  EXPECT_FALSE(go);
  EXPECT_TRUE(registry().pathObjectPool().empty());
  EXPECT_NE(Root("RayEffect(Clone)"), nullptr);
}

TEST_F(PathObjectTest, FullCounterStillScores) {
  TargetScore& counter = Counter(2, 2);
  PathObject& po = Creature(true);
  po.OnHit(DM::RAY, {}, false);
  EXPECT_EQ(counter.value, 2);
  // Counter sets the value but leaves the cover at its full default, so 1.0 shows that this hit
  // took nothing off; a counted hit would have left 0.5.
  EXPECT_FLOAT_EQ(counter.cover->fillAmount(), 1.0f);
  EXPECT_EQ(gm->levelScore, 10);
}

TEST_F(PathObjectTest, UnwantedCreatureCostsScoreNeverBelowZeroAndALife) {
  struct Case {
    // The penalty is 5 points, stopped at 0: 12 becomes 7 and 3 becomes 0. Lives have no such
    // floor and go from 0 to -1.
    int score, lives, scoreAfter, livesAfter;
  } cases[] = {{3, 3, 0, 2}, {12, 2, 7, 1}, {0, 0, 0, -1}, {5, -1, 0, -2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "score " << c.score << " lives " << c.lives);
    gm->levelScore = c.score;
    gm->currentLives = c.lives;
    PathObject& po = Creature(false);
    // Only the hit that makes the lives exactly 0 ends the play; below 0 nothing more happens.
    EXPECT_NO_THROW(po.OnHit(DM::RAY, effects, false));
    EXPECT_EQ(gm->levelScore, c.scoreAfter);
    EXPECT_EQ(gm->currentLives, c.livesAfter);
  }
  // No frame has run since the hits, so the penalty effects are all still there.
  EXPECT_NE(Root("Penalty(Clone)"), nullptr);
  EXPECT_EQ(Root("Bonus(Clone)"), nullptr);
}

TEST_F(PathObjectTest, LastLifeOpensTheNoLivesFlow) {
  gm->currentLives = 1;
  PathObject& po = Creature(false);
  // The no-lives flow goes on to the dialog hub, which this scene does not have: reaching it is
  // the proof that the hit called OnLivesEqualsZero.
  EXPECT_THROW(po.OnHit(DM::RAY, effects, false), MissingReference);
  // The life is taken before the flow opens, so the count is 0 even though the call threw.
  EXPECT_EQ(gm->currentLives, 0);
}

TEST_F(PathObjectTest, SmashLingersWithItsEffectAndSendsTheExplosionAway) {
  Counter(10);
  PathObject& po = Creature(true);
  Ref<GameObject> go(&po.gameObject());
  // The first frame puts the creature on its path, so its position is read only afterwards.
  Frames(1);
  Vector3 at = po.transform().position();
  po.OnHit(DM::SMASH, effects, false);
  EXPECT_EQ(po.transform().localScale(), Vector3(0.5f * 1.2f, 0.8f, 0));
  EXPECT_FALSE(po.pathObjectMove->IsRunning());

  Transform& fx = *po.transform().GetChild(0);  // first child: drawn behind the rest
  EXPECT_EQ(fx.gameObject().name(), "SmashEffect(Clone)");
  // Both axes expect 0.8 x 1.35 = 1.08, built on the 0.8 side and not on the widened 0.6.
  EXPECT_NEAR(fx.localScale().x, 0.8f * 1.35f, 1e-6f);
  EXPECT_NEAR(fx.localScale().y, 0.8f * 1.35f, 1e-6f);
  // static_cast checks nothing, so the smash template's root must have a RectTransform.
  auto& rect = static_cast<RectTransform&>(fx);
  EXPECT_EQ(rect.offsetMin(), Vector2(0, 0));
  EXPECT_EQ(rect.offsetMax(), Vector2(0, 0));
  EXPECT_EQ(fx.gameObject().FindChild("BugExplosion"), nullptr);

  GameObject* bug = Root("BugExplosion");
  ASSERT_NE(bug, nullptr);
  // It has to leave the creature, which is destroyed after 2 s and would take its children along,
  // while the explosion lasts until 3 s.
  EXPECT_EQ(bug->transform().parent(), nullptr);
  EXPECT_EQ(bug->transform().position(), at);
  EXPECT_FLOAT_EQ(bug->GetComponent<ParticleSystem>()->startDelay, 1.9f);
  Ref<GameObject> explosion(bug);

  Frames(110);  // 1.83 s
  EXPECT_TRUE(go);
  EXPECT_EQ(po.transform().position(), at);  // lies still
  Frames(12);                                // past 2 s
  EXPECT_FALSE(go);
  EXPECT_TRUE(explosion);
  // 110 + 12 + 60 = 182 frames, or 3.03 s since the hit.
  Frames(60);  // past 3 s
  EXPECT_FALSE(explosion);
}

TEST_F(PathObjectTest, RandomDrawsSmashOnZeroAndRayOnOne) {
  // More than the 40 hits below, so the counter never fills.
  Counter(100);
  int smashes = 0;
  for (int i = 0; i < 40; ++i) {
    // Draws once to learn the outcome, then restores the state so that OnHit draws the same
    // number. This holds only while nothing in Creature draws from Random.
    Random::State s = Random::state();
    const bool smash = Random::Range(0, 2) == 0;
    Random::SetState(s);
    PathObject& po = Creature(true);
    po.OnHit(DM::RANDOM, effects, false);
    // A smash widens x from 0.5 to 0.6 at once, so no frame is needed to tell the modes apart.
    EXPECT_EQ(po.transform().localScale().x != 0.5f, smash);
    EXPECT_EQ(po.transform().childCount() == 1, smash);  // the smash effect, not the ray one
    smashes += smash;
  }
  // Wide bounds around the expected 20 of 40 catch a draw that favours one mode heavily.
  EXPECT_GT(smashes, 10);
  EXPECT_LT(smashes, 30);
}

TEST_F(PathObjectTest, NoneModeScoresButLeavesTheCreatureWalking) {
  Counter(3);
  PathObject& po = Creature(true);
  Ref<GameObject> go(&po.gameObject());
  Frames(1);
  po.OnHit(DM::NONE, effects, false);
  EXPECT_EQ(gm->levelScore, 10);
  // The collider goes off in this mode too, although the creature walks on.
  EXPECT_FALSE(po.GetComponent<BoxCollider2D>()->enabled());
  EXPECT_EQ(Root("RayEffect(Clone)"), nullptr);
  EXPECT_EQ(Root("SmashEffect(Clone)"), nullptr);
  Vector3 before = po.transform().position();
  Frames(10);
  EXPECT_TRUE(go);
  EXPECT_NE(po.transform().position(), before);
  // A pause stops it, and it stays stopped after the resume: it is being destroyed.
  registry().PausePaths();
  registry().ResumePaths();
  EXPECT_FALSE(po.pathObjectMove->IsRunning());
}

TEST_F(PathObjectTest, EffectsOutsideTheListOrAbsentAreSkipped) {
  Counter(5);
  // Smash would be entry 1, past the end of this list; in the next list the ray entry exists but
  // is null.
  std::vector<Ref<GameObject>> onlyRay{effects[0]};
  std::vector<Ref<GameObject>> absentRay{Ref<GameObject>(), effects[1]};
  Creature(true).OnHit(DM::SMASH, onlyRay, false);
  Creature(true).OnHit(DM::RAY, absentRay, false);
  EXPECT_EQ(Root("RayEffect(Clone)"), nullptr);
  EXPECT_EQ(Root("SmashEffect(Clone)"), nullptr);
  // Two hits at 10 points each: a skipped effect does not cost the score.
  EXPECT_EQ(gm->levelScore, 20);
}

TEST_F(PathObjectTest, TrailOnlyForFlyingCreatures) {
  GameObject& trail = rt.CreateObject("TrailTemplate");
  trail.transform().SetLocalPosition({0, -0.4f, 0});
  trail.transform().SetLocalScale({0.5f, 0.5f, 1});
  PathObject& flyer = Creature(false);
  flyer.CreateTrailEffect(Ref<GameObject>(&trail));
  ASSERT_EQ(flyer.transform().childCount(), 1u);
  // The copy keeps the template's local position and scale, although its parent is itself scaled.
  EXPECT_EQ(flyer.transform().GetChild(0)->localPosition(), Vector3(0, -0.4f, 0));
  EXPECT_EQ(flyer.transform().GetChild(0)->localScale(), Vector3(0.5f, 0.5f, 1));
  PathObject& crawler = Creature(false);
  // The bug template is a flyer, so the type is changed here to get a crawler.
  crawler.type = PathObject::Type::GROUND;
  crawler.CreateTrailEffect(Ref<GameObject>(&trail));
  EXPECT_EQ(crawler.transform().childCount(), 0u);
}

TEST_F(PathObjectTest, ReleaseResourcesLeavesOnlyThePicture) {
  PathObject& po = Creature(false);
  // Taken before the release, because po is destroyed by it while its object stays.
  GameObject& go = po.gameObject();
  ASSERT_NE(go.GetComponent<Animator>(), nullptr);
  Frames(1);
  po.ReleaseResources();
  // The components are gone only after this frame.
  Frames(1);
  EXPECT_EQ(go.GetComponent<Animator>(), nullptr);
  EXPECT_EQ(go.GetComponent<BoxCollider2D>(), nullptr);
  EXPECT_EQ(go.GetComponent<Rigidbody2D>(), nullptr);
  EXPECT_EQ(go.GetComponent<PathObject>(), nullptr);
  EXPECT_EQ(go.GetComponent<PathObjectMove>(), nullptr);
  EXPECT_FALSE(go.destroyed());
  EXPECT_TRUE(registry().pathObjectPool().empty());  // it left the pool with its PathObject
}

}  // namespace
}  // namespace PathsTest
