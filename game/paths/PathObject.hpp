#pragma once
// The component of every creature: what kind it is, whether the level wants it, and what a hit
// does to the score, the lives, the target counters and the creature itself.
#include <memory>
#include <vector>

#include "engine/core/Component.hpp"

namespace Engine {
class Animator;
}

namespace Engine {
class Sprite;
}

namespace Swatfall::Game {

class PathObjectMove;

class PathObject : public Engine::Component {
 public:
  enum class Type : int { FLY = 0, GROUND = 1 };
  enum class DestroyMode : int { RAY = 0, SMASH = 1, RANDOM = 2, NONE = 3 };
  /// A smashed creature is stretched this much sideways while it lies squashed.
  static constexpr float kSmashStretchX = 1.2f;
  /// The smash effect, a child of the squashed creature, at this times the creature's height scale.
  static constexpr float kSmashEffectScale = 1.35f;
  /// Entries of the destroy effects: shot away (RAY) and squashed (SMASH).
  static constexpr int kRayEffect = 0;
  static constexpr int kSmashEffect = 1;

  Type type = Type::FLY;
  /// Set at spawn when the level wants this creature.
  bool isTarget = false;
  /// Index into the level's targets and the game manager's targetsScore; -1 for none.
  int targetIndex = -1;
  /// The mover of the same object, taken when the component is created.
  Engine::Ref<PathObjectMove> pathObjectMove;
  /// The flattened look shown while a squashed creature lies still (optional).
  std::shared_ptr<Engine::Sprite> squashedSprite;

  void Awake() override;
  void OnDestroy() override;

  /// Applies the level's score and lives rules, plays the squash or vanish effect (entry 0 of
  /// `destroyEffects` for RAY, entry 1 for SMASH; an empty list means none), removes the
  /// creature and asks the game manager whether the level is won.
  void OnHit(DestroyMode destroyMode, const std::vector<Engine::Ref<Engine::GameObject>>& destroyEffects,
             bool playDestroySFX);
  /// The creature walked off the end of its path: removed at the end of the frame.
  void DestroyInstance();
  bool IsDestroying() const { return isDestroying; }
  void SetAnimatorSpeed(float speed);
  /// Flying creatures take a copy of `effect` as a child, placed by the template's own local
  /// transform; ground creatures take none.
  void CreateTrailEffect(const Engine::Ref<Engine::GameObject>& effect);
  void Move();
  void Stop();
  /// Strips the creature down to its picture (for the target counters' icons).
  void ReleaseResources();

 private:
  void ApplyEffect(DestroyMode mode, int effectIndex,
                   const std::vector<Engine::Ref<Engine::GameObject>>& effects, Engine::Vector3 position);
  void AttachSmashEffect(Engine::GameObject& fx, Engine::Vector3 position);
  void ScoreWanted(Engine::Vector3 position);
  void ScoreUnwanted(Engine::Vector3 position);
  void SpawnScoreEffect(const Engine::Ref<Engine::GameObject>& effect, const char* field,
                        Engine::Vector3 position);

  Engine::Ref<Engine::Animator> animatorComp;
  bool isDestroying = false;
};

}  // namespace Swatfall::Game
