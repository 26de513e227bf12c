// Sound recipes: any file is a recipe or one message naming file and pointer.
#include "engine/audio/RecipeLoader.hpp"
#include "fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  if (!Engine::RecipeLoader::Parse(FuzzSupport::Text(data, size), "audio/fuzz.json", &error) && error.empty())
    abort();
  return 0;
}
