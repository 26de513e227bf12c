#pragma once
// The play scene's registry of every path and every living creature: pause and resume of all
// spawning and movement, a wanted creature near the middle for the hint, and the random-mode
// exchange of creature lists between paths.
#include <vector>

#include "engine/core/Component.hpp"

namespace Swatfall::Game {

class Path;
class PathObject;

class Paths : public Engine::Component {
 public:
  static Engine::Ref<Paths> instance;

  /// Every spawned creature not yet destroyed, in spawn order.
  std::vector<Engine::Ref<PathObject>> pathObjectPool;
  /// Every path of the level, in the order the level start-up created them.
  std::vector<Engine::Ref<Path>> paths;

  void Awake() override;

  /// Stops every pooled creature and pauses every path's item and wave pauses.
  void PausePaths();
  /// Sets pooled creatures walking again (not those being destroyed) and unpauses the paths.
  void ResumePaths();
  /// A wanted creature at most |distance| from the world origin, drawn at random; null if none.
  PathObject* GetWantedPathObjectNearCenter(float distance);
  /// Exchanges `path`'s creature list with that of a partner (random mode, at a wave's start).
  void SwapPathObjects(Path* path);
  void AddToPool(PathObject* po);
  /// Removes the first pooled creature with this instance id; nothing if none.
  void DeleteByIntanceID(int intanceID);
  void ClearPathObjectPool() { pathObjectPool.clear(); }
};

}  // namespace Swatfall::Game
