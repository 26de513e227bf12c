/*
 * On start, joins `prefix` and the application's version string and puts the result in the Text
 * beside it; an object without a Text raises an error.
 */
#include "game/ui/VersionText.hpp"

#include <stdexcept>

#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/platform/Application.hpp"
#include "engine/ui/Text.hpp"

namespace Swatfall::Game {

void VersionText::Start() {
  auto* text = GetComponent<Engine::Text>();
  if (!text)
    throw std::runtime_error("VersionText on \"" + gameObject().Path() +
                             "\" needs a Text on the same object");
  text->SetText(prefix + Engine::Application::version());
}

ENGINE_REGISTER(VersionText) { type.Field("prefix", &VersionText::prefix); }

}  // namespace Swatfall::Game
