#pragma once
// The play scene's registry of every path and every living creature: pause and resume of all
// spawning and movement, a wanted creature near the middle for the hint, and the random-mode
// exchange of creature lists between paths.
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.hpp"

namespace Swatfall::Game {

class Path;
class PathObject;

class Paths : public Engine::Component {
 public:
  static Engine::Ref<Paths> instance;

  /// Every spawned creature not yet destroyed, in spawn order.
  const std::vector<Engine::Ref<PathObject>>& pathObjectPool() const;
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
  /// Removes the first pooled creature with this instance id; nothing if none. Constant time:
  /// a mass squash removes hundreds in one frame.
  void DeleteByIntanceID(int intanceID);
  void ClearPathObjectPool();

 private:
  // Removed entries stay as holes until the pool is next read, so a run of removals costs one
  // pass over the pool, not one each.
  void CloseHoles() const;
  mutable std::vector<Engine::Ref<PathObject>> pool_;
  mutable std::vector<int> ids_;     // instance id of each entry of pool_ (a Ref empties when destroyed)
  mutable std::vector<bool> holes_;  // entries removed but not yet closed up
  mutable std::unordered_map<int, size_t> slots_;  // instance id to its first entry
  mutable size_t holeCount_ = 0;
  size_t duplicates_ = 0;  // entries whose id an earlier entry already has
};

}  // namespace Swatfall::Game
