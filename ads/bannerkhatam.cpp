/*
 * Reads the address from the content settings on each call, so nothing is cached here, and passes
 * it to the platform to open.
 */
#include "ads/bannerkhatam.hpp"

#include "engine/content/AssetDatabase.hpp"
#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Log.hpp"

void bannerkhatam::add() {
  const std::string address = runtime().assets().SettingText(kSettingKey);
  if (address.empty()) {
    Engine::Log::Error(std::string("bannerkhatam on \"") + gameObject().Path() +
                       "\": settings.json has no address \"" + kSettingKey + "\" (a non-empty text)");
    return;
  }
  // OpenURL itself refuses anything but an http or https address, with a warning.
  Engine::Application::OpenURL(address);
}

// The text is the name the method is registered under, independent of its C++ name.
ENGINE_REGISTER(bannerkhatam) { type.Method("add", &bannerkhatam::add); }
