#pragma once
// Start-up component: copies each template of `values` into the scene unless an active object
// of that name already exists, so the persistent objects an earlier scene created are not made
// twice. The copies carry their template's name exactly; that is what the next scene's
// SingletonManager looks for.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"

namespace Swatfall::Utility {

class SingletonManager : public Engine::Component {
 public:
  /// Templates of the persistent objects; empty entries are skipped with a warning.
  std::vector<Engine::Ref<Engine::GameObject>> values;

  void Awake() override { InstantiateValues(); }
  void InstantiateValues();
};

}  // namespace Swatfall::Utility
