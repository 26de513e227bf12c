// Automation scripts: any file is a checked list of steps or one message naming the step.
#include "engine/content/JsonText.hpp"
#include "engine/driver/ScriptRunner.hpp"
#include "fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nlohmann::json steps;
  std::string error;
  if (!Engine::ParseJsonText(FuzzSupport::Text(data, size), steps, &error)) return 0;
  if (!Engine::Script::FromJson(steps, "fuzz.json", &error) && error.size() > 1000) abort();
  return 0;
}
