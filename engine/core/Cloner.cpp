/*
 * Copies an object tree in two passes. CopyStructure first builds the objects and components from
 * top to bottom, recording each source and its copy in the map and each component pair in a list.
 * CloneTree then goes through that list, copying the registered fields and re-pointing references
 * through the finished map.
 */
#include "engine/core/Cloner.hpp"

#include <utility>
#include <vector>

#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/Log.hpp"

namespace Engine {

namespace {

using ComponentPairs = std::vector<std::pair<const Component*, Component*>>;

std::unique_ptr<GameObject> CopyStructure(Runtime& runtime, const GameObject& src, CloneMap& map,
                                          ComponentPairs& comps) {
  auto dst = std::make_unique<GameObject>(runtime, src.name(), src.transform().isRect());
  dst->SetTag(src.tag());
  dst->SetLayer(src.layer());
  dst->SetActiveNoNotify(src.activeSelf());
  map[&src] = dst.get();
  dst->transform().CopyFrom(src.transform());
  map[&src.transform()] = &dst->transform();
  for (const auto& c : src.components()) {
    // The new object already has its transform, filled by CopyFrom above, so it must not be added
    // a second time.
    if (c.get() == &src.transform() || c->destroyed()) continue;
    const TypeInfo* t = c->type();
    // Abstract types have no create function and are skipped here too. Skipped components get no
    // pair, so the field pass can use type() without a null check.
    if (!t || !t->create) {
      Log::Warning("Cannot copy component " + c->typeName() + " of \"" + src.Path() +
                   "\": it is not registered");
      continue;
    }
    Component& copy = dst->AddComponentNoWake(t->create(), t);
    copy.SetEnabledNoNotify(c->enabled());
    map[c.get()] = &copy;
    comps.emplace_back(c.get(), &copy);
  }
  for (const auto& ch : src.children())
    if (!ch->destroyed()) dst->AdoptChildNoNotify(CopyStructure(runtime, *ch, map, comps));
  return dst;
}

}  // namespace

std::unique_ptr<GameObject> CloneTree(Runtime& runtime, const GameObject& original) {
  CloneMap map;
  ComponentPairs comps;
  auto root = CopyStructure(runtime, original, map, comps);
  // Fields once the whole structure exists, so references inside it can be re-pointed.
  for (auto& [s, d] : comps)
    for (const FieldInfo* f : s->type()->AllFields()) {
      // The copied value still refers to source objects, so Remap has to follow the copy.
      // Properties go through their setters here, on a component that is not yet awake.
      f->copy(*s, *d);
      f->Remap(*d, map);
    }
  return root;
}

}  // namespace Engine
