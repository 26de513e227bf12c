// Particle systems and trails: what they emit, where it is drawn and when they end.
#include <gtest/gtest.h>

#include "SceneTestSupport.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/Random.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/TrailRenderer.hpp"

namespace Engine::RenderTest {
namespace {

class ParticleScene : public SceneFixture {
 protected:
  ParticleScene() { Random::InitState(7); }

  /// A one-shot burst of `count` particles that fly nowhere and live `life` seconds.
  ParticleSystem& AddBurst(int count, float life,
                           ParticleSystemStopAction action = ParticleSystemStopAction::None) {
    GameObject& go = rt.CreateObject("Burst");
    auto& ps = go.AddComponent<ParticleSystem>();
    ps.looping = false;
    ps.duration = 0.5f;
    ps.rateOverTime = 0.0f;
    ps.bursts = {{0.0f, count}};
    ps.startLifetime = life;
    ps.startSpeed = 0.0f;
    ps.startSize = 2.0f;
    ps.endSize = 2.0f;
    ps.stopAction = action;
    return ps;
  }
};

TEST_F(ParticleScene, BurstDrawsAndTheSystemDestroysItselfWhenDone) {
  ParticleSystem& ps = AddBurst(20, 0.5f, ParticleSystemStopAction::Destroy);
  Ref<GameObject> go(ps.gameObject());
  PixelImage image = DrawFrame();
  EXPECT_EQ(ps.particleCount(), 20);
  EXPECT_TRUE(ps.isPlaying());
  // A soft dot two units across at the origin: bright in the middle, nothing far out.
  EXPECT_GT(image.At(90, 160).r, 200);
  EXPECT_LE(InkBounds(image).width, 2 * kPixelsPerUnit + 1);
  rt.Run(40);  // 0.67 s: duration and lifetimes are over
  EXPECT_FALSE(go) << "stopAction Destroy removes the object";
  EXPECT_EQ(CountInk(DrawFrame()), 0);
}

TEST_F(ParticleScene, DisableActionDeactivatesAndPlayOnAwakeRestarts) {
  ParticleSystem& ps = AddBurst(3, 0.1f, ParticleSystemStopAction::Disable);
  rt.Run(40);
  EXPECT_FALSE(ps.gameObject().activeSelf());
  EXPECT_TRUE(ps.isStopped());
  ps.gameObject().SetActive(true);
  EXPECT_TRUE(ps.isPlaying());
  rt.Frame(1.0 / 60);
  EXPECT_EQ(ps.particleCount(), 3);
}

TEST_F(ParticleScene, StartDelaySetRightAfterCreationHoldsEmissionBack) {
  ParticleSystem& ps = AddBurst(5, 1.0f);
  ps.startDelay = 1.9f;  // as the game does to a freshly placed explosion
  rt.Run(110);           // 1.83 s
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_TRUE(ps.isPlaying());
  rt.Run(6);  // past 1.9 s
  EXPECT_EQ(ps.particleCount(), 5);
}

TEST_F(ParticleScene, RateBurstsAndTheParticleCap) {
  GameObject& go = rt.CreateObject("Fountain");
  auto& ps = go.AddComponent<ParticleSystem>();
  ps.duration = 1.0f;
  ps.looping = true;
  ps.rateOverTime = 30.0f;
  ps.bursts = {{0.5f, 4}};
  ps.startLifetime = 100.0f;
  rt.Run(60);  // exactly one cycle: 30 from the rate, 4 from the burst
  EXPECT_NEAR(ps.particleCount(), 34, 1);
  rt.Run(60);  // a second cycle repeats the burst
  EXPECT_NEAR(ps.particleCount(), 68, 1);
  ps.maxParticles = 70;
  rt.Run(60);
  EXPECT_EQ(ps.particleCount(), 70);
}

TEST_F(ParticleScene, StopEndsEmissionAndTheSystemAfterTheLastParticle) {
  GameObject& go = rt.CreateObject("Fountain");
  auto& ps = go.AddComponent<ParticleSystem>();
  ps.rateOverTime = 60.0f;
  ps.startLifetime = 0.5f;
  rt.Run(30);
  const int alive = ps.particleCount();
  EXPECT_GT(alive, 20);
  ps.Stop();
  EXPECT_FALSE(ps.isEmitting());
  rt.Run(5);
  EXPECT_TRUE(ps.isPlaying()) << "particles still alive";
  EXPECT_LT(ps.particleCount(), alive);
  rt.Run(30);
  EXPECT_EQ(ps.particleCount(), 0);
  EXPECT_TRUE(ps.isStopped());
}

TEST_F(ParticleScene, LocalParticlesFollowTheEmitterWorldParticlesStay) {
  ParticleSystem& local = AddBurst(1, 5.0f);
  ParticleSystem& world = AddBurst(1, 5.0f);
  world.simulationSpace = ParticleSystemSimulationSpace::World;
  local.startColor = local.endColor = {1, 0, 0, 1};
  world.startColor = world.endColor = {0, 0, 1, 1};
  local.startSize = local.endSize = world.startSize = world.endSize = 1.0f;
  rt.Frame(1.0 / 60);
  local.transform().SetPosition({-3, 0, 0});
  world.transform().SetPosition({3, 0, 0});
  PixelImage image = DrawFrame();
  EXPECT_GT(image.At(90 - 48, 160).r, 150) << "the local particle moved with its emitter";
  EXPECT_GT(image.At(90, 160).b, 150) << "the world particle stayed where it was emitted";
  EXPECT_LT(image.At(90 + 48, 160).b, 10);
}

TEST_F(ParticleScene, ParticlesFlyUpTheEmitterAndFallWithGravity) {
  ParticleSystem& up = AddBurst(1, 5.0f);
  up.startSpeed = 6.0f;
  up.spread = 0.0f;
  up.transform().SetLocalEulerAngles({0, 0, -90});  // the emitter's up points right
  ParticleSystem& falling = AddBurst(1, 5.0f);
  falling.gravityModifier = 1.0f;
  rt.Run(31);  // half a second after the emission frame
  PixelImage image = DrawFrame();
  // 6 units/s for 0.5 s = 3 units right; gravity: 9.81 * 0.5^2 / 2 = 1.2 units down (semi-implicit: a bit
  // more).
  EXPECT_GT(image.At(90 + 48, 160).r, 150);
  EXPECT_GT(image.At(90, 160 + 21).r, 150);
  EXPECT_LT(image.At(90, 160).r, 40) << "nothing left at the origin";
}

TEST_F(ParticleScene, SpreadScattersDirectionsWithinTheCone) {
  ParticleSystem& ps = AddBurst(200, 5.0f);
  ps.startSpeed = 6.0f;
  ps.spread = 90.0f;
  ps.startSize = ps.endSize = 0.2f;
  rt.Run(30);
  Rect ink = InkBounds(DrawFrame());  // 30 steps after the emission frame: 3 units out
  // All within 45 degrees of straight up: |x| <= 2.12 units, y from 2.12 to 3 up (plus the dots).
  const float slack = 0.3f;
  EXPECT_GE(ink.x, 90 - (2.12f + slack) * kPixelsPerUnit);
  EXPECT_LE(ink.xMax(), 90 + (2.12f + slack) * kPixelsPerUnit);
  EXPECT_GE(ink.y, 160 - (3.0f + slack) * kPixelsPerUnit);
  EXPECT_LE(ink.yMax(), 160 - (2.12f - slack) * kPixelsPerUnit);
  EXPECT_GT(ink.width, 3.0f * kPixelsPerUnit) << "directions are spread";
}

class TrailScene : public SceneFixture {
 protected:
  TrailRenderer& AddTrail(GameObject& go) {
    auto& trail = go.AddComponent<TrailRenderer>();
    trail.time = 1.0f;
    trail.startWidth = trail.endWidth = 1.0f;
    trail.startColor = trail.endColor = {0, 1, 0, 1};
    return trail;
  }
};

TEST_F(TrailScene, DrawsBehindAMovingObjectAndFades) {
  GameObject& mover = rt.CreateObject("Mover");
  mover.transform().SetPosition({-4, 0, 0});
  TrailRenderer& trail = AddTrail(mover);
  for (int i = 0; i <= 30; ++i) {  // 4 units/s to the right for half a second
    mover.transform().SetPosition({-4.0f + 4.0f * i / 60.0f, 0, 0});
    rt.Frame(1.0 / 60);
  }
  PixelImage image = DrawFrame();
  const Rect ink = InkBounds(image);
  // From x = -4 to the object at x = -2 (about 32 pixels), one unit wide.
  EXPECT_NEAR(ink.x, 90 - 4 * kPixelsPerUnit, 2);
  EXPECT_NEAR(ink.xMax(), 90 - 2 * kPixelsPerUnit, 2);
  EXPECT_NEAR(ink.height, kPixelsPerUnit, 2);
  EXPECT_TRUE(Near(image.At(40, 160), kGreen));
  // Standing still, the points expire after `time` seconds.
  rt.Run(70);
  EXPECT_EQ(CountInk(DrawFrame()), 0);
  EXPECT_LE(trail.positionCount(), 1u);
}

TEST_F(TrailScene, PointsStayInTheWorldAndWidthAndColourRunOverTheLength) {
  GameObject& parent = rt.CreateObject("Parent");
  GameObject& child = rt.CreateObject("Child", &parent);
  TrailRenderer& trail = AddTrail(child);
  trail.startWidth = 2.0f;
  trail.endWidth = 0.0f;
  trail.endColor = {0, 1, 0, 0};
  trail.minVertexDistance = 0.5f;
  for (int i = 0; i <= 20; ++i) {
    parent.transform().SetPosition({0, -5.0f + 0.4f * i, 0});  // straight up, 8 units
    rt.Frame(1.0 / 60);
  }
  // Steps of 0.4 are under minVertexDistance: every other frame records a point.
  EXPECT_EQ(trail.positionCount(), 11u);
  EXPECT_EQ(trail.GetPosition(0), Vector2(0, -5));
  parent.transform().SetPosition({5, 0, 0});  // moving the parent does not drag the recorded points
  EXPECT_EQ(trail.GetPosition(0), Vector2(0, -5));
  trail.emitting = false;
  PixelImage image = DrawFrame();
  // The newest end (top, y = 3) is wide and opaque; the oldest (bottom) thin and faded.
  const int headY = int(160 - 2.5f * kPixelsPerUnit), tailY = int(160 + 4.0f * kPixelsPerUnit);
  EXPECT_TRUE(Near(image.At(90 + 12, headY), kGreen, 40));
  EXPECT_TRUE(IsBlack(image.At(90 + 12, tailY)));
  EXPECT_LT(image.At(90, tailY).g, 100);
  trail.Clear();
  EXPECT_EQ(trail.positionCount(), 0u);
  EXPECT_EQ(CountInk(DrawFrame()), 0);
}

TEST_F(TrailScene, ReactivationStartsAFreshTrail) {
  GameObject& go = rt.CreateObject("Cursor");
  TrailRenderer& trail = AddTrail(go);
  rt.Frame(1.0 / 60);
  go.transform().SetPosition({3, 0, 0});
  rt.Frame(1.0 / 60);
  EXPECT_EQ(trail.positionCount(), 2u);
  go.SetActive(false);
  go.transform().SetPosition({-3, 0, 0});
  go.SetActive(true);
  rt.Frame(1.0 / 60);
  EXPECT_EQ(trail.positionCount(), 1u) << "no streak from the old place to the new one";
}

}  // namespace
}  // namespace Engine::RenderTest
