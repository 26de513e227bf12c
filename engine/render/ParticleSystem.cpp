/*
 * Simulates and draws short-lived sprites. Each Update first ages and moves the particles already
 * alive, then, while playing, emits for the same time step and checks whether the run is over.
 * Emission cuts the elapsed time into stretches of a cycle, so one long frame can span several
 * loops. Stop ends emission only: the particles left live out their time, and the stop action
 * follows once none remain.
 */
#include "engine/render/ParticleSystem.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/Random.hpp"
#include "engine/render/SpriteAsset.hpp"
#include "engine/render/backend/Graphics.hpp"

namespace Engine {

namespace {
constexpr float kGravity = 9.81f;
constexpr float kMinDuration = 0.01f;

// White, opaque in the middle and fading to nothing at the rim; tinted by the particle colour.
constexpr std::string_view kDotSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">
  <defs><radialGradient id="g" gradientUnits="userSpaceOnUse" cx="16" cy="16" r="16">
    <stop offset="0%" stop-color="#ffffff" stop-opacity="1"/>
    <stop offset="55%" stop-color="#ffffff" stop-opacity="0.85"/>
    <stop offset="100%" stop-color="#ffffff" stop-opacity="0"/>
  </radialGradient></defs>
  <circle cx="16" cy="16" r="16" fill="url(#g)"/>
</svg>)svg";

Vector2 Rotate(Vector2 v, float degrees) {
  const float r = degrees * kDeg2Rad, c = std::cos(r), s = std::sin(r);
  return {c * v.x - s * v.y, s * v.x + c * v.y};
}
}  // namespace

std::shared_ptr<Sprite> ParticleSystem::DefaultDot() {
  // Built on first use and then shared. A failure is kept too, so it is logged once and Draw skips
  // systems that have no sprite of their own.
  static const std::shared_ptr<Sprite> dot = [] {
    std::string error;
    auto s = Sprite::FromBytes({kDotSvg.begin(), kDotSvg.end()}, SpriteFormat::Svg, "particle dot", &error);
    if (!s) Log::Error("ParticleSystem: cannot make the default dot: " + error);
    return s;
  }();
  return dot;
}

// Restarts the timing but leaves living particles alone, so a second call overlaps the earlier
// burst instead of cutting it off.
void ParticleSystem::Play() {
  playing_ = true;
  emitting_ = true;
  sincePlay_ = 0.0f;
  cycleTime_ = 0.0f;
  rateCarry_ = 0.0f;
}

void ParticleSystem::Stop() { emitting_ = false; }

// Works without Play as well, because Update advances particles before it looks at `playing_`.
void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::OnEnable() {
  if (playOnAwake) Play();
}

// Drops everything without going through End, so disabling the component does not itself trigger
// the stop action.
void ParticleSystem::OnDisable() {
  particles_.clear();
  playing_ = emitting_ = false;
}

void ParticleSystem::Update() {
  const float dt = Component::time().deltaTime();
  // Runs before emission, so a new particle is not aged or moved by the frame that created it.
  Advance(dt);
  if (!playing_) return;
  if (emitting_) RunEmission(dt);
  if (!emitting_ && particles_.empty()) End();
}

void ParticleSystem::Advance(float dt) {
  if (particles_.empty()) return;
  Vector2 gravity{0.0f, -kGravity * gravityModifier};
  // Gravity points down in the world, while local particles keep their velocity in the object's
  // space. Without this turn a rotated emitter would pull them sideways.
  if (simulationSpace == ParticleSystemSimulationSpace::Local && gravityModifier != 0.0f)
    gravity = transform().worldToLocal().MultiplyVector(gravity);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
  }
  // Removing at exactly the lifetime keeps age / lifetime below 1 for the particles that Draw
  // sees.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleSystem::RunEmission(float dt) {
  const float before = sincePlay_;
  sincePlay_ += dt;
  const float delay = std::max(startDelay, 0.0f);
  if (sincePlay_ < delay) return;
  // Counts only the part of the frame after the delay: with a delay of 0.5, going from 0.4 to 0.6
  // leaves 0.1 to emit for.
  float remaining = sincePlay_ - std::max(before, delay);
  // The minimum keeps the loop below moving forward when the duration is zero or negative.
  const float cycle = std::max(duration, kMinDuration);
  float from = cycleTime_;
  // With a looping cycle of 1 s, standing at 0.9 and 0.3 s to spend, the passes cover 0.9 to 1.0
  // and then 0 to 0.2, and the next frame resumes at 0.2. Without looping, the first pass ends
  // emission and the rest of the time is dropped.
  while (true) {
    const float step = std::min(remaining, cycle - from);
    EmitBetween(from, from + step);
    from += step;
    remaining -= step;
    if (from >= cycle) {
      if (!looping) {
        emitting_ = false;
        break;
      }
      from = 0.0f;
    }
    if (remaining <= 0.0f) break;
  }
  cycleTime_ = from;
}

void ParticleSystem::EmitBetween(float from, float to) {
  // The fraction carries over, so low rates still emit: 10 per second in steps of 0.25 s gives
  // 2.5, which emits 2 and keeps 0.5, and the next step emits 3.
  rateCarry_ += std::max(rateOverTime, 0.0f) * (to - from);
  const int fromRate = static_cast<int>(rateCarry_);
  rateCarry_ -= static_cast<float>(fromRate);
  int count = fromRate;
  // The stretch includes its start but not its end, so a burst on the border between two frames
  // fires once. One timed at the cycle's end or later does not fire.
  for (const ParticleBurst& b : bursts)
    if (b.time >= from && b.time < to) count += std::max(b.count, 0);
  Emit(count);
}

void ParticleSystem::EmitOne() {
  // At the limit new particles are dropped and the living ones stay. A lifetime of zero would make
  // Draw divide by zero.
  if (static_cast<int>(particles_.size()) >= maxParticles || startLifetime <= 0.0f) return;
  // The spread is the full angle: 30 gives -15 to 15 degrees around up. Without a spread nothing
  // is drawn from the shared random sequence.
  const float angle = spread > 0.0f ? Random::Range(-spread * 0.5f, spread * 0.5f) : 0.0f;
  Particle p{{}, {}, 0.0f, startLifetime};
  if (simulationSpace == ParticleSystemSimulationSpace::Local) {
    p.velocity = Rotate({0.0f, 1.0f}, angle) * startSpeed;
  } else {
    // Normalized so that the object's scale does not change the launch speed; a scale of zero
    // leaves no direction, and world up stands in.
    Vector2 up = transform().localToWorld().MultiplyVector({0.0f, 1.0f}).Normalized();
    if (up == Vector2{}) up = {0.0f, 1.0f};
    p.position = transform().position();
    p.velocity = Rotate(up, angle) * startSpeed;
  }
  particles_.push_back(p);
}

void ParticleSystem::End() {
  // Cleared before the stop action, so later updates return early and the action runs once per
  // Play.
  playing_ = emitting_ = false;
  switch (stopAction) {
    case ParticleSystemStopAction::None:
      break;
    case ParticleSystemStopAction::Destroy:
      runtime().Destroy(&gameObject());
      break;
    case ParticleSystemStopAction::Disable:
      gameObject().SetActive(false);
      break;
  }
}

void ParticleSystem::Draw(RenderContext& ctx) {
  if (particles_.empty()) return;
  const std::shared_ptr<Sprite> s = sprite_ ? sprite_ : DefaultDot();
  if (!s) return;
  // Local particles pass through the object's current transform and so move with it; world
  // particles stay where they were emitted.
  const Matrix2D toScreen = simulationSpace == ParticleSystemSimulationSpace::Local
                                ? ctx.worldToScreen * transform().localToWorld()
                                : ctx.worldToScreen;
  const Vector2 natural = s->naturalSize();
  const float edge = std::max(natural.x, natural.y);
  if (!(edge > 0.0f)) return;
  // Scales the longer edge to 1, so the particle size sets that edge and the proportions hold: a
  // 64 x 32 sprite gives (1, 0.5).
  const Vector2 shape = natural / edge;
  for (const Particle& p : particles_) {
    const float t = p.age / p.lifetime;
    // The size uses the camera's scale alone, so the object's own scale spreads local particles
    // apart without enlarging them.
    const float px = Mathf::Lerp(startSize, endSize, t) * ctx.pixelsPerUnit;
    const Color c = Color::Lerp(startColor, endColor, Mathf::Clamp01(t));
    ctx.graphics.DrawSprite(*s, toScreen.MultiplyPoint(p.position), shape * px, 0.0f, false, false, c,
                            s->pivot);
  }
}

ENGINE_REGISTER(ParticleSystem) {
  RegisterEnum<ParticleSystemSimulationSpace>("ParticleSystemSimulationSpace", {{"Local", 0}, {"World", 1}});
  RegisterEnum<ParticleSystemStopAction>("ParticleSystemStopAction",
                                         {{"None", 0}, {"Destroy", 1}, {"Disable", 2}});
  RegisterStruct<ParticleBurst>("ParticleBurst")
      .Field("time", &ParticleBurst::time)
      .Field("count", &ParticleBurst::count);
  type.Base("Renderer");
  type.Field("duration", &ParticleSystem::duration);
  type.Field("looping", &ParticleSystem::looping);
  type.Field("playOnAwake", &ParticleSystem::playOnAwake);
  type.Field("startDelay", &ParticleSystem::startDelay);
  type.Field("startLifetime", &ParticleSystem::startLifetime);
  type.Field("startSpeed", &ParticleSystem::startSpeed);
  type.Field("startSize", &ParticleSystem::startSize);
  type.Field("endSize", &ParticleSystem::endSize);
  type.Field("startColor", &ParticleSystem::startColor);
  type.Field("endColor", &ParticleSystem::endColor);
  type.Field("gravityModifier", &ParticleSystem::gravityModifier);
  type.Field("spread", &ParticleSystem::spread);
  type.Field("rateOverTime", &ParticleSystem::rateOverTime);
  type.Field("bursts", &ParticleSystem::bursts);
  type.Field("maxParticles", &ParticleSystem::maxParticles);
  type.Field("simulationSpace", &ParticleSystem::simulationSpace);
  type.Field("stopAction", &ParticleSystem::stopAction);
  type.Property("sprite", &ParticleSystem::sprite, &ParticleSystem::SetSprite);
  type.Method("Play", &ParticleSystem::Play);
  type.Method("Stop", &ParticleSystem::Stop);
  type.Method("Clear", &ParticleSystem::Clear);
  type.Method("Emit", &ParticleSystem::Emit);
}

}  // namespace Engine
