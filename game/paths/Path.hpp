#pragma once
// One path of the play field: authored way points turned into a dense polyline when the path
// is created, and a spawning routine that sends the path's creatures along it in waves.
#include <cstddef>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Math.hpp"

namespace Swatfall::Utility {
class Bezier;
}

namespace Swatfall::Game {

/// Most creatures of all paths alive at once in a level; a path spawns none beyond it. Real
/// levels have a few dozen out at their busiest; a path whose waits are tiny stays bounded.
inline constexpr size_t kMaxCreaturesAlive = 500;

class Path : public Engine::Component {
 public:
  enum class InstantiateMode : int { ONE_SHOT = 0, LOOP = 1 };
  /// LISTED: each wave spawns the list in its order. SHUFFLED: each wave spawns the same
  /// creatures, once each, in an order drawn from the seeded generator when the wave begins,
  /// so a seed replays the same waves and another seed meets them in another order.
  enum class ObjectsOrder : int { LISTED = 0, SHUFFLED = 1 };

  /// Way points in walking order; absent entries are dropped when the path is created.
  std::vector<Engine::Ref<Engine::Transform>> points;
  bool runOnStart = false;
  bool destoryObjectsOnReachEnd = true;
  InstantiateMode instantiateMode = InstantiateMode::LOOP;
  float delayBeforeInsantiate = 0.0f;  // seconds, before the first wave; not held by a pause
  float waveDelayTime = 3.0f;          // seconds, after each wave
  float waveItemDelayTime = 1.0f;      // seconds, after each creature
  float objectsSpeed = 1.0f;           // world units per second
  float objectsAnimatorSpeed = 1.0f;
  Engine::Vector2 objectsScale{1.0f, 1.0f};
  /// Creature templates of one wave, in spawn order. The registry's swap exchanges whole lists
  /// between paths; a wave already begun walks the list it started with.
  std::vector<Engine::Ref<Engine::GameObject>> pathObjects;
  ObjectsOrder objectsOrder = ObjectsOrder::LISTED;
  /// Trail template given to every spawned flying creature; may be absent.
  Engine::Ref<Engine::GameObject> trailEffect;
  /// Set after each wave; a random-mode swap may involve this path while it is set.
  bool allowSwap = false;

  void Awake() override;
  void Start() override;

  /// Starts one more spawning routine ("RunCourtine") while the game is playing.
  void Run();
  /// The polyline, in world coordinates, as computed when the path was created.
  const std::vector<Engine::Vector3>& GetBezierPoints() const { return bezierPoints; }
  int GetBezierPointsCount() const { return static_cast<int>(bezierPoints.size()); }
  /// While paused, the item and wave pauses stand still at their next 0.01 s step.
  void SetPause(bool value) { isPaused = value; }
  bool IsPaused() const { return isPaused; }

  Engine::Routine RunCourtine();

 private:
  void CalculateBezierPoints();
  Engine::Routine Sleep(float duration);
  void InstantiatePathObject(const Engine::Ref<Engine::GameObject>& pathObject);
  /// Where a new creature appears: where its walk begins.
  Engine::Vector3 SpawnPosition() const;

  /// The curve builder shared by every path.
  static Utility::Bezier& bezier();

  std::vector<Engine::Vector3> bezierPoints;
  bool isPaused = false;
  bool crowdReported = false;  // the crowd error is said once while the crowd lasts
};

}  // namespace Swatfall::Game
