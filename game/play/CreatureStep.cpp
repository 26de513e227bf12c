// The script step {"creature": "decoy" | "target" | "any", "to": PATH | [x, y]} puts one living
// creature of the play screen where a test needs it and holds it there: the first of that kind
// in the creature pool stops walking and moves to the centre of the object at PATH (a button,
// say) or to a world point. It writes a "creature" event with what it moved, and fails when the
// pool holds no creature of that kind. Paths keep spawning; nothing else changes.
#include <string>

#include "engine/core/GameObjectCore.hpp"
#include "engine/driver/Driver.hpp"
#include "game/paths/PathObject.hpp"
#include "game/paths/Paths.hpp"

namespace Swatfall::Game {

namespace {

using json = nlohmann::json;

bool IsPoint(const json& v) { return v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number(); }

std::string CheckCreatureStep(const json& step) {
  const json& kind = step["creature"];
  if (kind != "decoy" && kind != "target" && kind != "any")
    return "\"creature\" needs \"decoy\", \"target\" or \"any\", got " + kind.dump();
  if (!step.contains("to")) return "\"creature\" needs \"to\": an object path or a world point [x, y]";
  const json& to = step["to"];
  if (!(to.is_string() && !to.get<std::string>().empty()) && !IsPoint(to))
    return "\"to\" needs an object path or a world point [x, y], got " + to.dump();
  return "";
}

void RunCreatureStep(Engine::Driver& d, const json& step) {
  const std::string kind = step["creature"].get<std::string>();
  const json& to = step["to"];
  const Engine::Vector2 at = to.is_string() ? Engine::Driver::CentreOf(d.RequireObject(to.get<std::string>()))
                                            : Engine::Vector2{to[0].get<float>(), to[1].get<float>()};
  PathObject* found = nullptr;
  if (Paths* paths = Paths::instance.get())
    for (const auto& ref : paths->pathObjectPool()) {
      PathObject* po = ref.get();
      if (!po || po->IsDestroying()) continue;
      if (kind == "any" || po->isTarget == (kind == "target")) {
        found = po;
        break;
      }
    }
  if (!found) throw Engine::StepFailure("no living " + kind + " creature on the play screen");
  found->Stop();
  found->transform().SetPosition({at.x, at.y, 0.0f});
  d.events().Write(
      "creature",
      {{"path", found->gameObject().Path()}, {"isTarget", found->isTarget}, {"position", {at.x, at.y}}});
}

struct Registrar {
  Registrar() {
    Engine::Driver::RegisterStep("creature",
                                 {.options = {"to"}, .check = CheckCreatureStep, .run = RunCreatureStep});
  }
};

const Registrar registrar;

}  // namespace

}  // namespace Swatfall::Game
