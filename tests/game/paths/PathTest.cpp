#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "PathsFixture.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Transform.hpp"

namespace PathsTest {
namespace {

using Mode = Path::InstantiateMode;

struct PathTest : PathsFixture {
  /// Frames until the pool holds `count` creatures; -1 if not within `limit`.
  int FramesUntilPool(size_t count, int limit = 2000) {
    for (int i = 1; i <= limit; ++i) {
      rt.Frame(kFrame);
      if (registry().pathObjectPool().size() >= count) return i;
    }
    return -1;
  }
};

// ---- the polyline ------------------------------------------------------------------------------

TEST_F(PathTest, PolylineFromWayPoints) {
  struct Case {
    const char* path;
    std::vector<Vector3> expected;
    size_t wayPoints;
  } cases[] = {
      {"empty", {}, 0},                                 // absent entries dropped
      {"single", {{2, 3, 0}}, 1},                       // one point: no curve
      {"line", {{0, -2, 0}, {0, 0, 0}, {0, 2, 0}}, 2},  // both ends and the midpoint
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Path& p = MakePath(c.path, {1, 0, 0});
    EXPECT_EQ(p.points.size(), c.wayPoints);
    ASSERT_EQ(p.GetBezierPointsCount(), static_cast<int>(c.expected.size()));
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_NEAR(p.GetBezierPoints()[i].x, c.expected[i].x + 1, 1e-5f);
      EXPECT_NEAR(p.GetBezierPoints()[i].y, c.expected[i].y, 1e-5f);
    }
  }
}

TEST_F(PathTest, ACurvedRouteIsCutFinerWhereItBends) {
  // Way points (-3, -1), (0, 2), (1, -2), (3, 0); the expected points follow from handles of 0.3
  // times each chord and a cut wherever the polyline would bend by more than about 8 degrees.
  const std::vector<Vector3> expected = {
      {-3.0000f, -1.0000f}, {-1.6255f, 0.9533f}, {-1.2545f, 1.4237f}, {-0.8631f, 1.7880f},
      {-0.6583f, 1.9149f},  {-0.4465f, 1.9966f}, {-0.2273f, 2.0271f}, {0.0000f, 2.0000f},
      {0.1055f, 1.9641f},   {0.1977f, 1.9132f},  {0.2773f, 1.8482f},  {0.3453f, 1.7701f},
      {0.4497f, 1.5783f},   {0.5178f, 1.3449f},  {0.5641f, 0.1448f},  {0.5783f, -1.1277f},
      {0.6284f, -1.4018f},  {0.7108f, -1.6434f}, {0.8323f, -1.8453f}, {0.9100f, -1.9290f},
      {1.0000f, -2.0000f},  {1.0662f, -2.0374f}, {1.1322f, -2.0617f}, {1.1982f, -2.0736f},
      {1.2640f, -2.0738f},  {1.3298f, -2.0629f}, {1.3953f, -2.0416f}, {1.5260f, -1.9704f},
      {1.7849f, -1.7322f},  {2.0398f, -1.4015f}, {3.0000f, 0.0000f}};
  Path& p = MakePath("bend");
  ASSERT_EQ(p.GetBezierPointsCount(), static_cast<int>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_NEAR(p.GetBezierPoints()[i].x, expected[i].x, 1e-3f) << i;
    EXPECT_NEAR(p.GetBezierPoints()[i].y, expected[i].y, 1e-3f) << i;
  }
}

TEST_F(PathTest, PolylineIsFixedAtCreationWhileWayPointsFollowTheScene) {
  Path& p = MakePath("line");
  p.transform().SetPosition({3, 0, 0});
  p.transform().SetLocalScale({2, 2, 1});
  EXPECT_FLOAT_EQ(p.GetBezierPoints()[0].x, 0.0f);
  EXPECT_FLOAT_EQ(p.points[0]->position().x, 3.0f);
  EXPECT_FLOAT_EQ(p.points[0]->position().y, -4.0f);

  // A creature starts on the moved first way point and walks to polyline point 0 from there.
  AddCreatures(p, {"bug"});
  p.Run();
  ASSERT_EQ(FramesUntilPool(1), 1);  // spawned at the origin, after this frame's Update
  Frames(1);
  Vector3 at = registry().pathObjectPool()[0]->transform().position();
  EXPECT_NEAR(Vector2::Distance({at.x, at.y}, {3, -4}), 1.0f / 60.0f, 1e-4f);
  EXPECT_EQ(registry().pathObjectPool()[0]->pathObjectMove->target, Vector2(0, -2));
}

// ---- spawning ------------------------------------------------------------------------------------

TEST_F(PathTest, OneShotWaveSpawnsOneItemPauseApartThenEnds) {
  Path& p = MakePath("line");  // ONE_SHOT, item pause 1, wave pause 3
  AddCreatures(p, {"bug", "crawler", "bug"});
  p.Run();
  EXPECT_EQ(FramesUntilPool(1), 1);
  // 100 steps of 0.01 in 32 bits stay below 1: the item pause takes 101 one-frame steps.
  EXPECT_EQ(FramesUntilPool(2), 101);
  EXPECT_EQ(FramesUntilPool(3), 101);
  EXPECT_FALSE(p.allowSwap);
  Frames(101 + 290);
  EXPECT_FALSE(p.allowSwap);
  Frames(20);
  EXPECT_TRUE(p.allowSwap);
  Frames(600);
  EXPECT_EQ(registry().pathObjectPool().size(), 0u);  // all walked off the end; no second wave
  EXPECT_EQ(rt.FindObjectsOfType<PathObject>().size(), 0u);
}

TEST_F(PathTest, SpawnedCopiesAreNamedParentedScaledAndMarked) {
  Path& p = MakePath("line");
  p.waveItemDelayTime = 0;
  p.objectsScale = {0.5f, 0.7f};
  p.objectsSpeed = 2.5f;
  p.objectsAnimatorSpeed = 1.5f;
  AddCreatures(p, {"bug", "crawler"});
  AddTarget("crawler", 3);
  AddTarget("bug", 4);
  AddTarget("bug", 5);  // the same kind twice: the first target wins
  p.Run();
  Frames(1);
  ASSERT_EQ(PoolNames(), (std::vector<std::string>{"Bug", "Crawler"}));
  PathObject& bug = *registry().pathObjectPool()[0];
  PathObject& crawler = *registry().pathObjectPool()[1];
  EXPECT_EQ(bug.transform().parent(), &rt.Find("FlyObjects")->transform());
  EXPECT_EQ(crawler.transform().parent(), &rt.Find("GroundObjects")->transform());
  EXPECT_EQ(bug.transform().localScale(), Vector3(0.5f, 0.7f, 0.0f));
  EXPECT_TRUE(bug.isTarget);
  EXPECT_EQ(bug.targetIndex, 1);
  EXPECT_EQ(crawler.targetIndex, 0);
  EXPECT_EQ(bug.pathObjectMove->path.get(), &p);
  EXPECT_FLOAT_EQ(bug.pathObjectMove->speed, 2.5f);
  EXPECT_FLOAT_EQ(bug.GetComponent<Animator>()->speed, 1.5f);
}

TEST_F(PathTest, UnwantedCreatureKeepsTemplateValuesAndAbsentTemplateStillCostsItsPause) {
  Path& p = MakePath("line");
  p.pathObjects.emplace_back();  // absent entry
  AddCreatures(p, {"bug"});
  AddTarget("crawler", 1);
  p.Run();
  EXPECT_EQ(FramesUntilPool(1), 102);
  EXPECT_FALSE(registry().pathObjectPool()[0]->isTarget);
  EXPECT_EQ(registry().pathObjectPool()[0]->targetIndex, -1);
}

TEST_F(PathTest, RunDoesNothingWhenNotPlaying) {
  Path& p = MakePath("line");
  AddCreatures(p, {"bug"});
  Application::SetPlaying(false);
  p.Run();
  Application::SetPlaying(true);
  Frames(5);
  EXPECT_TRUE(registry().pathObjectPool().empty());
}

// ---- the pausable wait ---------------------------------------------------------------------------

TEST_F(PathTest, PauseHoldsTheCountAndResumeContinuesFromIt) {
  Path& p = MakePath("line");
  p.objectsSpeed = 0.01f;  // still on the path when the second one comes
  AddCreatures(p, {"bug", "bug"});
  p.Run();
  Frames(1 + 50);
  p.SetPause(true);  // the step begun still counts
  Frames(200);
  EXPECT_EQ(registry().pathObjectPool().size(), 1u);
  p.SetPause(false);
  // 51 steps counted (the one under way when the pause came ran to its end), 50 to go, plus the
  // frame that notices the pause is over. A count restarted from 0 would take 102.
  EXPECT_EQ(FramesUntilPool(2), 51);
}

TEST_F(PathTest, InitialDelayIsNotPausableAndZeroPausesTakeNoStep) {
  Path& p = MakePath("line");
  p.delayBeforeInsantiate = 0.5f;
  p.waveItemDelayTime = 0;
  AddCreatures(p, {"bug", "crawler", "bug"});
  p.SetPause(true);
  p.Run();
  const int frame = FramesUntilPool(1);
  EXPECT_NEAR(frame, 30, 1);
  EXPECT_EQ(registry().pathObjectPool().size(), 3u);  // the whole wave at once, although paused
  Frames(400);
  EXPECT_FALSE(p.allowSwap);  // the wave pause stands still
}

TEST_F(PathTest, ALoopWithNoPauseAtAllIsStoppedAndTheCrowdStaysBounded) {
  // What the content rules refuse, reached at run time anyway (a level filled in by code): the
  // routine is stopped naming its path, no frame runs away, and no more than the crowd budget
  // of creatures is ever alive.
  LogCapture log;
  Path& p = MakePath("line");
  p.instantiateMode = Mode::LOOP;
  p.waveItemDelayTime = 0;
  p.waveDelayTime = 0;
  AddCreatures(p, {"bug", "crawler"});
  p.Run();
  Frames(3);
  EXPECT_EQ(registry().pathObjectPool().size(), Swatfall::Game::kMaxCreaturesAlive);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "a routine of Path on \"Line"));
  EXPECT_EQ(log.Count(LogLevel::Error, "creatures are alive already"), 1);
}

TEST_F(PathTest, RunOnStartSpawnsFromTheFirstFrame) {
  GameObject& t = Template("paths/line");
  t.GetComponent<Path>()->runOnStart = true;
  t.GetComponent<Path>()->pathObjects.emplace_back(&Template("creatures/bug"));
  MakePath("line");
  EXPECT_EQ(FramesUntilPool(1), 1);
}

// ---- the order of a wave -------------------------------------------------------------------------

/// The names of the first `waves` waves of a looping path over bug, crawler, crawler, bug, in
/// `order`, spawned after seeding the generator with `seed`.
std::vector<std::string> Waves(PathTest& t, Path::ObjectsOrder order, uint32_t seed, int waves) {
  Random::InitState(seed);
  Path& p = t.MakePath("line");
  p.instantiateMode = Mode::LOOP;
  p.waveItemDelayTime = 0.05f;
  p.waveDelayTime = 0.05f;
  p.objectsOrder = order;
  t.AddCreatures(p, {"bug", "crawler", "crawler", "bug"});
  p.Run();
  std::vector<std::string> names;
  for (int i = 0; i < 2000 && names.size() < static_cast<size_t>(4 * waves); ++i) {
    size_t before = t.registry().pathObjectPool().size();
    t.rt.Frame(kFrame);
    for (size_t k = before; k < t.registry().pathObjectPool().size(); ++k)
      names.push_back(t.registry().pathObjectPool()[k]->gameObject().name());
  }
  names.resize(static_cast<size_t>(4 * waves));
  t.rt.DestroyImmediate(&p.gameObject());  // its routine ends with it
  return names;
}

TEST_F(PathTest, AShuffledPathMeetsEachWaveInASeededOrderOfTheSameCreatures) {
  using Order = Path::ObjectsOrder;
  const std::vector<std::string> listed = {"Bug", "Crawler", "Crawler", "Bug"};
  EXPECT_EQ(Waves(*this, Order::LISTED, 3, 1), listed) << "a listed path keeps its order";

  std::set<std::vector<std::string>> orders;
  for (uint32_t seed = 1; seed <= 10; ++seed) {
    registry().ClearPathObjectPool();
    const std::vector<std::string> names = Waves(*this, Order::SHUFFLED, seed, 3);
    for (size_t wave = 0; wave < 3; ++wave) {
      std::vector<std::string> one(names.begin() + 4 * wave, names.begin() + 4 * (wave + 1)), sorted = one;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(sorted, (std::vector<std::string>{"Bug", "Bug", "Crawler", "Crawler"})) << "seed " << seed;
      orders.insert(one);
    }
    registry().ClearPathObjectPool();
    EXPECT_EQ(Waves(*this, Order::SHUFFLED, seed, 3), names) << "seed " << seed << " replays its waves";
  }
  // Six orders of two bugs and two crawlers; thirty waves meet nearly all of them.
  EXPECT_GE(orders.size(), 5u);
}

// ---- random mode ---------------------------------------------------------------------------------

TEST_F(PathTest, RandomModeLoopingPathsSwapWithTheFirstRegisteredPath) {
  level().randomMode = true;
  Path& a = MakePath("line");
  Path& b = MakePath("line");
  for (Path* p : {&a, &b}) {
    p->instantiateMode = Mode::LOOP;
    p->waveItemDelayTime = 0;
    p->waveDelayTime = 0.5f;
  }
  AddCreatures(a, {"bug"});
  AddCreatures(b, {"crawler"});
  a.Run();
  b.Run();
  std::vector<std::string> waves;
  for (int i = 0; i < 300 && waves.size() < 10; ++i) {
    size_t before = registry().pathObjectPool().size();
    rt.Frame(kFrame);
    for (size_t k = before; k < registry().pathObjectPool().size(); ++k)
      waves.push_back(registry().pathObjectPool()[k]->gameObject().name());
  }
  // Wave 1 has no swap. From wave 2 on, A swaps with itself and then B exchanges lists with A.
  EXPECT_EQ(waves, (std::vector<std::string>{"Bug", "Crawler", "Bug", "Bug", "Crawler", "Crawler", "Bug",
                                             "Bug", "Crawler", "Crawler"}));
}

}  // namespace
}  // namespace PathsTest
