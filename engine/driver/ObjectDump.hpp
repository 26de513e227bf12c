#pragma once
// What the script's dump and find steps print about an object.
#include <nlohmann/json_fwd.hpp>

namespace Engine {

class GameObject;

/// {"path", "activeSelf", "activeInHierarchy", "tag", "layer", "position" (world),
///  "eulerAngles" (world), "localScale", "worldRect" (UI objects: [xMin, yMin, xMax, yMax] in
///  world units), "components": [{"type", "enabled", "fields": {name: value}}]}. Field values are
/// written by their codecs, so references read as {"ref": path} or {"template": name}. The
/// transform itself is not listed among the components: its values are the ones above.
nlohmann::ordered_json DumpObject(const GameObject& go);

}  // namespace Engine
