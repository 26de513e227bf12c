/*
 * Holds the level's paths and its pool of creatures, and pauses, resumes or searches them
 * together. The pool is kept in parallel vectors of refs, ids and hole marks, with slots_ mapping
 * an id to its first entry. Deleting marks a hole; adding or reading through pathObjectPool()
 * closes the holes first, so callers see a compact list.
 */
#include "game/paths/Paths.hpp"

#include <cmath>

#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Random.hpp"
#include "game/paths/Path.hpp"
#include "game/paths/PathObject.hpp"

namespace Swatfall::Game {

Engine::Ref<Paths> Paths::instance;

void Paths::Awake() {
  // The first registry keeps the role; a later one does not replace it while the ref is still set.
  if (!instance) instance = Engine::Ref<Paths>(this);
}

void Paths::PausePaths() {
  for (const auto& po : pathObjectPool())
    if (po) po->Stop();
  for (const auto& path : paths)
    if (path) path->SetPause(true);
}

void Paths::ResumePaths() {
  for (const auto& po : pathObjectPool())
    if (po) po->Move();
  for (const auto& path : paths)
    if (path) path->SetPause(false);
}

PathObject* Paths::GetWantedPathObjectNearCenter(float distance) {
  const float radius = std::fabs(distance);
  std::vector<PathObject*> candidates;
  for (const auto& ref : pathObjectPool()) {
    PathObject* po = ref.get();
    if (!po || !po->isTarget) continue;
    const Engine::Vector3 p = po->transform().position();
    if (Engine::Vector2::Distance({p.x, p.y}, {0.0f, 0.0f}) <= radius) candidates.push_back(po);
  }
  if (candidates.empty()) return nullptr;
  return candidates[static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(candidates.size())))];
}

void Paths::SwapPathObjects(Path* path) {
  if (!path) return;
  if (paths.empty()) {
    Engine::Log::Error("Paths: no path is registered to swap creatures with \"" + path->gameObject().name() +
                       "\"");
    path->allowSwap = false;
    return;
  }
  int allowing = 0;
  for (const auto& p : paths)
    if (p && p->allowSwap) ++allowing;
  // The draw indexes the whole list, not only the paths that allow a swap.
  const int r = Engine::Random::Range(0, allowing);
  Path* partner = paths[static_cast<size_t>(r)].get();
  path->allowSwap = false;
  if (!partner) return;
  partner->allowSwap = false;
  // The draw can land on the path itself. The lists then stay put, but its allowSwap is spent all
  // the same.
  if (partner != path) path->pathObjects.swap(partner->pathObjects);
}

void Paths::AddToPool(PathObject* po) {
  if (!po) return;
  const int id = po->GetInstanceID();
  CloseHoles();
  // emplace leaves the slot of a known id alone, so slots_ keeps naming the first entry and the
  // repeat is just counted.
  if (!slots_.emplace(id, pool_.size()).second) ++duplicates_;
  pool_.emplace_back(po);
  ids_.push_back(id);
  holes_.push_back(false);
}

void Paths::DeleteByIntanceID(int intanceID) {
  auto it = slots_.find(intanceID);
  if (it == slots_.end()) return;
  const size_t at = it->second;
  slots_.erase(it);
  pool_[at].reset();
  holes_[at] = true;
  ++holeCount_;
  // Without duplicates the removal ends here, with no scan of the pool.
  if (duplicates_ == 0) return;
  // A later entry of the same creature becomes the first one.
  for (size_t i = at + 1; i < pool_.size(); ++i)
    if (!holes_[i] && ids_[i] == intanceID) {
      slots_.emplace(intanceID, i);
      --duplicates_;
      return;
    }
}

void Paths::CloseHoles() const {
  if (holeCount_ == 0) return;
  size_t kept = 0;
  for (size_t i = 0; i < pool_.size(); ++i) {
    if (holes_[i]) continue;
    if (kept != i) {
      pool_[kept] = std::move(pool_[i]);
      ids_[kept] = ids_[i];
      // The slot follows its entry: with a hole at 1, the creature at 2 moves to 1 and its slot
      // becomes 1. A duplicate's slot names an earlier entry, so the comparison with i leaves it
      // alone.
      if (auto s = slots_.find(ids_[kept]); s != slots_.end() && s->second == i) s->second = kept;
    }
    ++kept;
  }
  pool_.resize(kept);
  ids_.resize(kept);
  holes_.assign(kept, false);
  holeCount_ = 0;
}

const std::vector<Engine::Ref<PathObject>>& Paths::pathObjectPool() const {
  // A removal while a caller loops over the result empties an entry without shifting the others,
  // but another read or an addition in that loop would move them.
  CloseHoles();
  return pool_;
}

void Paths::ClearPathObjectPool() {
  pool_.clear();
  ids_.clear();
  holes_.clear();
  slots_.clear();
  holeCount_ = 0;
  duplicates_ = 0;
}

ENGINE_REGISTER(Paths) {
  type.Method("PausePaths", &Paths::PausePaths);
  type.Method("ResumePaths", &Paths::ResumePaths);
  type.Method("ClearPathObjectPool", &Paths::ClearPathObjectPool);
}

}  // namespace Swatfall::Game
