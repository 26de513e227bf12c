#include "engine/time/EventList.hpp"

#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/Log.hpp"

namespace Engine {

void EventList::Invoke() const {
  // Copies: a listener may add or remove listeners, or destroy the list's owner.
  auto calls_ = calls;
  auto listeners = listeners_;
  for (const auto& c : calls_) {
    GameObject* go = c.target.get();
    if (!go) continue;  // a missing target is skipped, as an unset slot
    Component* comp = go->GetComponent(c.component);
    const MethodInfo* m = comp && comp->type() ? comp->type()->FindMethod(c.method) : nullptr;
    if (!m || !m->call) {
      Log::Error("Event call: no " + c.component + "." + c.method + " on \"" + go->Path() + "\"");
      continue;
    }
    try {
      m->call(*comp, c.arg);
    } catch (const std::exception& e) {
      Log::Error(c.component + "." + c.method + " on \"" + go->Path() + "\": " + e.what());
    }
  }
  for (const auto& l : listeners) {
    try {
      l();
    } catch (const std::exception& e) {
      Log::Error(std::string("Event listener: ") + e.what());
    }
  }
}

}  // namespace Engine
