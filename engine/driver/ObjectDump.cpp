/*
 * Turns a live object into JSON: its own state and transform first, then each other component with
 * the fields its registered type lists. The ordered JSON type keeps keys in the order written
 * here. Children are not followed.
 */
#include "engine/driver/ObjectDump.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/RectTransform.hpp"

namespace Engine {

namespace {

using ojson = nlohmann::ordered_json;

ojson Vec(Vector3 v) { return ojson::array({v.x, v.y, v.z}); }

ojson WorldRect(const RectTransform& rt) {
  Vector2 c[4];
  rt.GetWorldCorners(c);
  // Starts from a corner, not zero, so a rectangle away from the origin is not stretched to it. A
  // 2x2 square turned 45 degrees about the origin gives roughly [-1.41, -1.41, 1.41, 1.41].
  float x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
  for (const Vector2& p : c) {
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  }
  return ojson::array({x0, y0, x1, y1});
}

ojson DumpComponent(const Component& c) {
  ojson out;
  out["type"] = c.type() ? c.type()->name : std::string("(unregistered)");
  out["enabled"] = c.enabled();
  ojson fields = ojson::object();
  // An unregistered component has no field list and keeps an empty object.
  if (c.type())
    for (const FieldInfo* f : c.type()->AllFields()) fields[f->name] = ojson(f->Write(c));
  out["fields"] = std::move(fields);
  return out;
}

}  // namespace

ojson DumpObject(const GameObject& go) {
  const Transform& t = go.transform();
  ojson out;
  out["path"] = go.Path();
  out["activeSelf"] = go.activeSelf();
  out["activeInHierarchy"] = go.activeInHierarchy();
  out["tag"] = go.tag();
  out["layer"] = go.layer();
  out["position"] = Vec(t.position());
  out["eulerAngles"] = Vec(t.eulerAngles());
  out["localScale"] = Vec(t.localScale());
  if (t.isRect()) out["worldRect"] = WorldRect(static_cast<const RectTransform&>(t));
  ojson comps = ojson::array();
  // The transform is skipped because its values are already written above.
  for (const auto& c : go.components())
    if (c.get() != &t && !c->destroyed()) comps.push_back(DumpComponent(*c));
  out["components"] = std::move(comps);
  return out;
}

}  // namespace Engine
