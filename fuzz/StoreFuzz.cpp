// The preference store: whatever prefs.json holds, opening it loads it or moves it aside.
#include <filesystem>

#include "engine/platform/PlayerPrefs.hpp"
#include "fuzz/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path folder = FuzzSupport::Scratch() / "store";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  FuzzSupport::Write(folder / Engine::PrefsStore::kFileName, FuzzSupport::Text(data, size));
  Engine::PrefsStore store;
  if (!store.Open(folder)) abort();
  for (const auto& [key, value] : store.entries()) store.SetString(key + "x", value);
  return 0;
}
