#pragma once
// The JSON value type by name only, for headers that pass values through without reading them;
// the code that reads or builds values includes <nlohmann/json.hpp> (or Codec.hpp) itself.
#include <nlohmann/json_fwd.hpp>

namespace Engine {
using json = nlohmann::json;
}  // namespace Engine
