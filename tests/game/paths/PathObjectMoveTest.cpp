#include <gtest/gtest.h>

#include "PathsFixture.hpp"
#include "engine/core/Transform.hpp"

namespace PathsTest {
namespace {

struct PathObjectMoveTest : PathsFixture {
  /// A creature made by hand on `path`, left where it is (at the origin) and heading for point 0.
  PathObjectMove& Walker(Path& path, bool moveToFirstPoint = true) {
    GameObject* go = rt.Instantiate(Template("creatures/bug"), {0, 0, 0}, {});
    auto* mover = go->GetComponent<PathObjectMove>();
    mover->moveToFirstPoint = moveToFirstPoint;
    mover->path = Ref<Path>(&path);
    mover->MoveToStart();
    return *mover;
  }
  Vector2 Pos(const PathObjectMove& m) { return Vector2(m.transform().position()); }
};

TEST_F(PathObjectMoveTest, WalksStraightUpAtSpeedWithHeadingZero) {
  Path& p = MakePath("single", {-2, -2.5f, 0});  // its one point is (0, 0.5)
  p.destoryObjectsOnReachEnd = false;
  PathObjectMove& m = Walker(p);
  m.loop = false;
  Frames(23);
  EXPECT_NEAR(Pos(m).y, 23.0f / 60.0f, 1e-5f);
  EXPECT_FALSE(m.reachedTarget);
  EXPECT_NEAR(m.transform().eulerAngles().z, 0.0f, 1e-3f);
  Frames(1);
  EXPECT_LE(Vector2::Distance(Pos(m), {0, 0.5f}), 0.1f + 1e-5f);
  EXPECT_TRUE(m.reachedTarget);  // within the reach radius: stands there for good
  Frames(10);
  EXPECT_NEAR(Pos(m).y, 0.4f, 1e-5f);
  EXPECT_EQ(m.transform().position().z, 0.0f);
}

TEST_F(PathObjectMoveTest, TurnsTheShortWayAtTheLookRate) {
  struct Case {
    float from, heading, lookRate, expected;
  } cases[] = {
      {350, 10, 0.5f, 0},     // up through 360, not down by 340
      {10, 350, 0.5f, 0},     // down through 0
      {0, 90, 0.5f, 45},      // left
      {0, 270, 0.5f, 315},    // right is -90
      {0, 180, 0.25f, 45},    // exactly opposite turns the positive way
      {100, 200, 3.0f, 200},  // the rate is clamped to a whole turn
  };
  Path& p = MakePath("single");
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.heading);
    PathObjectMove& m = Walker(p);
    Frames(1);  // first-frame set-up
    m.transform().SetPosition({0, 0, 0});
    m.transform().SetEulerAngles({0, 0, c.from});
    // Heading h faces the direction (-sin h, cos h).
    float r = c.heading * kDeg2Rad;
    m.target = {-std::sin(r) * 100.0f, std::cos(r) * 100.0f};
    m.lookSpeed = c.lookRate;
    m.Step(1.0f);
    EXPECT_NEAR(m.transform().eulerAngles().z, c.expected, 1e-3f);
    rt.DestroyImmediate(&m.gameObject());
  }
}

TEST_F(PathObjectMoveTest, OnePointPathDestroysTheCreatureOnItsFirstFrame) {
  Path& p = MakePath("single");
  AddCreatures(p, {"bug"});
  p.Run();
  Frames(1);  // spawned during the routines, after Update
  ASSERT_EQ(registry().pathObjectPool().size(), 1u);
  Ref<PathObject> bug = registry().pathObjectPool()[0];
  Frames(1);  // placed on the point, reached it, gone at the end of the frame
  EXPECT_FALSE(bug);
  EXPECT_TRUE(registry().pathObjectPool().empty());
}

TEST_F(PathObjectMoveTest, EndOfPathLoopsOrStops) {
  for (bool loop : {true, false}) {
    SCOPED_TRACE(loop ? "loop" : "stop");
    Path& p = MakePath("line");  // polyline (0,-2) (0,0) (0,2)
    p.destoryObjectsOnReachEnd = false;
    PathObjectMove& m = Walker(p, false);
    m.loop = loop;
    m.speed = 4;
    std::vector<int> visited;
    for (int i = 0; i < 200; ++i) {
      rt.Frame(kFrame);
      if (visited.empty() || visited.back() != m.CurrentIndex()) visited.push_back(m.CurrentIndex());
    }
    if (loop) {
      // Back in a straight line to point 0 and round again.
      EXPECT_EQ(std::vector<int>(visited.begin(), visited.begin() + 5), (std::vector<int>{1, 2, 0, 1, 2}));
    } else {
      EXPECT_EQ(visited, (std::vector<int>{1, 2, 3}));
      EXPECT_TRUE(m.IsRunning());
      EXPECT_TRUE(m.reachedTarget);
      const Vector2 end = Pos(m);  // where the reach radius caught it
      EXPECT_LE(Vector2::Distance(end, {0, 2}), 0.1f);
      m.Stop();
      m.Move();  // resuming does not make a creature at the end walk on
      Frames(5);
      EXPECT_EQ(Pos(m), end);
    }
    rt.DestroyImmediate(&m.gameObject());
  }
}

TEST_F(PathObjectMoveTest, ReachRadiusIsMadePositiveAndWidenedByTheFollowOffset) {
  Path& p = MakePath("single", {-2, -3, 0});  // its one point is the origin
  p.destoryObjectsOnReachEnd = false;
  struct Case {
    float minReach;
    Vector2 offset;
    float reachedAt;  // distance left when the reach fires
  } cases[] = {{-0.2f, {}, 0.2f}, {0.1f, {0.3f, 0.4f}, 0.6f}};
  for (const auto& c : cases) {
    PathObjectMove& m = Walker(p);
    m.minReachOffset = c.minReach;
    m.followOffset = c.offset;
    m.loop = false;
    m.transform().SetPosition({0, -1, 0});
    Frames(1);
    float last = 1.0f;
    while (!m.reachedTarget && last > 0) {
      m.Step(0.01f);
      last = Vector2::Distance(Pos(m), {0, 0});
    }
    EXPECT_NEAR(last, c.reachedAt, 0.011f);
    rt.DestroyImmediate(&m.gameObject());
  }
}

TEST_F(PathObjectMoveTest, MissingPathOrEmptyPolylineNeverStarts) {
  Path& empty = MakePath("empty");
  PathObjectMove& m = Walker(empty);
  Frames(3);
  EXPECT_FALSE(m.IsRunning());
  EXPECT_EQ(Pos(m), Vector2(0, 0));
}

}  // namespace
}  // namespace PathsTest
