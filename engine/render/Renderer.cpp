/*
 * Turns a renderer's layer name, order, scene and tree position into the key draw order is
 * compared by. Each renderer caches its layer's index with the generation it was looked up in;
 * replacing the layer list raises the generation, so the next read looks the name up again.
 * DrawKeyOf gives a whole object the key of the first enabled renderer in its subtree.
 */
#include "engine/render/Renderer.hpp"

#include <algorithm>

#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/Scene.hpp"

namespace Engine {

namespace {
std::vector<std::string>& LayerNames() {
  static std::vector<std::string> names{"Background", "Default", "Creatures", "Effects",
                                        "Foreground", "UI",      "Overlay"};
  return names;
}
// Starts at 1 because SetSortingLayerName stores 0 to mark a cached index as stale.
unsigned layersGeneration = 1;
}  // namespace

int SortingLayers::IndexOf(std::string_view name) {
  auto& n = LayerNames();
  auto it = std::find(n.begin(), n.end(), name);
  if (it != n.end()) return static_cast<int>(it - n.begin());
  // An unknown name falls back to "Default" (index 1 in the initial list), or to 0 if the list
  // lacks it.
  auto d = std::find(n.begin(), n.end(), "Default");
  return d == n.end() ? 0 : static_cast<int>(d - n.begin());
}

void SortingLayers::Set(std::vector<std::string> names) {
  // The list never becomes empty, so index 0 always names a layer.
  if (names.empty()) return;
  LayerNames() = std::move(names);
  ++layersGeneration;
}

const std::vector<std::string>& SortingLayers::names() { return LayerNames(); }

unsigned SortingLayers::generation() { return layersGeneration; }

void Renderer::SetSortingLayerName(const std::string& name) {
  sortingLayerName_ = name;
  layerGeneration_ = 0;
}

int Renderer::sortingLayerIndex() const {
  if (layerGeneration_ != SortingLayers::generation()) {
    layerIndex_ = SortingLayers::IndexOf(sortingLayerName_);
    layerGeneration_ = SortingLayers::generation();
  }
  return layerIndex_;
}

std::tuple<int, int, int, int> Renderer::SortKey() const {
  const Scene* s = gameObject().scene();
  return {sortingLayerIndex(), sortingOrder, s ? s->order() : 0, treeIndex()};
}

namespace {
// The first enabled renderer on `go` or below it, depth first; no allocation, since the point
// query asks this for every candidate.
const Renderer* FirstEnabledRenderer(const GameObject& go) {
  // An inactive object ends the search of its whole subtree, unless it is a template.
  if (!go.activeInHierarchy() && !go.isTemplate()) return nullptr;
  for (const auto& c : go.components())
    if (auto* r = dynamic_cast<const Renderer*>(c.get()); r && r->enabled() && !r->destroyed()) return r;
  for (const auto& ch : go.children())
    if (const Renderer* r = FirstEnabledRenderer(*ch)) return r;
  return nullptr;
}
}  // namespace

bool DrawKeyOf(const GameObject& go, std::tuple<int, int, int, int>& key) {
  const Renderer* r = FirstEnabledRenderer(go);
  // `key` is left untouched on failure.
  if (!r) return false;
  key = r->SortKey();
  return true;
}

ENGINE_REGISTER(Renderer) {
  // Written through the setter, since a plain field write would leave the cached index stale.
  type.Property("sortingLayerName", &Renderer::sortingLayerName, &Renderer::SetSortingLayerName);
  type.Field("sortingOrder", &Renderer::sortingOrder);
}

}  // namespace Engine
