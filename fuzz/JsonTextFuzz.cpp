// The shared JSON reader: any bytes give a value or one short message, and any value a short
// preview.
#include "engine/content/JsonText.hpp"
#include "fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nlohmann::json value;
  std::string error;
  if (Engine::ParseJsonText(FuzzSupport::Text(data, size), value, &error)) {
    if (Engine::JsonPreview(value).size() > 200) abort();
  } else if (error.empty() || error.size() > 300) {
    abort();
  }
  return 0;
}
