#pragma once
// A point emitter of sprites (or soft round dots) simulated in game time during Update. Each
// cycle lasts `duration` seconds after `startDelay`; particles come from `rateOverTime` and from
// `bursts`, fly from the object's position in its up direction (within `spread` degrees) and
// fade from start to end colour and size over their life. The system ends when emission is
// over (Stop, or the end of a non-looping cycle) and the last particle has died; `stopAction`
// then runs.
#include <memory>
#include <vector>

#include "engine/render/Renderer.hpp"
#include "engine/render/backend/Sprite.hpp"

namespace Engine {

enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemStopAction { None, Destroy, Disable };

struct ParticleBurst {
  /// Seconds into the cycle.
  float time = 0.0f;
  int count = 10;
};

class ParticleSystem : public Renderer {
 public:
  float duration = 5.0f;
  bool looping = true;
  bool playOnAwake = true;
  /// Seconds between Play and the first emission; may be changed until then.
  float startDelay = 0.0f;
  float startLifetime = 5.0f;
  /// World units per second.
  float startSpeed = 5.0f;
  /// World units (the larger edge of the sprite).
  float startSize = 1.0f;
  float endSize = 1.0f;
  Color startColor = Color::White();
  Color endColor = Color::White();
  /// Multiple of 9.81 world units/s^2, downwards in world space.
  float gravityModifier = 0.0f;
  /// Width of the cone of directions in degrees, centred on the object's up (360: all round).
  float spread = 25.0f;
  /// Particles per second.
  float rateOverTime = 10.0f;
  std::vector<ParticleBurst> bursts;
  int maxParticles = 1000;
  ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
  ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;

  std::shared_ptr<Sprite> sprite() const { return sprite_; }
  /// nullptr draws small soft round dots.
  void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }

  /// Starts a new cycle (after the start delay); particles already alive go on.
  void Play();
  /// Stops emitting; the particles alive live out their lives, then the system ends.
  void Stop();
  /// Removes every particle.
  void Clear() { particles_.clear(); }
  /// Emits `count` particles now, playing or not.
  void Emit(int count);

  /// From Play until the system ends (emitting, waiting for the start delay, or particles alive).
  bool isPlaying() const { return playing_; }
  bool isStopped() const { return !playing_; }
  bool isEmitting() const { return playing_ && emitting_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  /// Seconds into the current cycle (0 during the start delay).
  float cycleTime() const { return cycleTime_; }

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void Draw(RenderContext& ctx) override;

  /// The shared soft round texture drawn when there is no sprite.
  static std::shared_ptr<Sprite> DefaultDot();

 private:
  struct Particle {
    Vector2 position;  // local or world, by simulation space
    Vector2 velocity;
    float age;
    float lifetime;
  };
  void Advance(float dt);
  /// Runs emission over `dt` seconds of the (delayed) cycle.
  void RunEmission(float dt);
  /// Emission from cycle time `from` to `to` (inside one cycle; `from` included).
  void EmitBetween(float from, float to);
  void EmitOne();
  void End();

  std::shared_ptr<Sprite> sprite_;
  std::vector<Particle> particles_;
  bool playing_ = false;
  bool emitting_ = false;
  float sincePlay_ = 0.0f;
  float cycleTime_ = 0.0f;
  float rateCarry_ = 0.0f;
};

}  // namespace Engine
