#pragma once
// The cursor: follows the pointer every frame and carries the trail, which is switched on
// while the finger is held. One cursor serves the whole run; later copies remove themselves.
#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace Engine {
class SpriteRenderer;
}

namespace Swatfall::Game {

class Cursor : public Engine::Component {
 public:
  static Engine::Ref<Cursor> instance;

  /// Follows the pointer and may show its trail.
  bool isEnabled = true;
  /// The trail effect's object, active only while the finger is held.
  Engine::Ref<Engine::GameObject> trailRenderer;
  Engine::Ref<Engine::SpriteRenderer> shadow;
  /// Last world position (z always 0).
  Engine::Vector3 pos;

  void Awake() override;
  void Start() override;
  void Update() override;

  /// Only while isEnabled.
  void EnableTrail();
  /// Whatever isEnabled says.
  void DisableTrail();

 private:
  bool duplicate_ = false;
};

}  // namespace Swatfall::Game
