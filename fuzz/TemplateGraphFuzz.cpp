// Template graphs: several files that use one another. The input is up to eight JSON texts split
// by a line "----"; each becomes templates/graph/gN.json (they may name "graph/g0" to
// "graph/g7", and the shipped templates), and a scene places the first. Doubling, chains, cycles
// and mixes of them must end in faults naming file and pointer within the budgets: never a
// crash, a stack overflow, a hang or memory without bound.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/AssetDatabase.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "fuzz/FuzzSupport.hpp"

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxFiles = 8;

const fs::path& ContentFolder() {
  static const fs::path root = [] {
    fs::create_directories(FuzzSupport::Scratch() / "content" / "templates" / "graph");
    const fs::path r = FuzzSupport::ContentCopy({});
    FuzzSupport::Write(r / "scenes" / "Graph.json", R"({"objects": [{"template": "graph/g0"}]})");
    return r;
  }();
  return root;
}

std::vector<std::string_view> Files(std::string_view text) {
  std::vector<std::string_view> files;
  while (files.size() + 1 < kMaxFiles) {
    const size_t cut = text.find("\n----\n");
    if (cut == std::string_view::npos) break;
    files.push_back(text.substr(0, cut));
    text.remove_prefix(cut + 6);
  }
  files.push_back(text);
  return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path& root = ContentFolder();
  const std::vector<std::string_view> files = Files(FuzzSupport::Text(data, size));
  for (size_t i = 0; i < kMaxFiles; ++i) {
    const fs::path file = root / "templates" / "graph" / ("g" + std::to_string(i) + ".json");
    if (i < files.size())
      FuzzSupport::Write(file, files[i]);
    else
      fs::remove(file);
  }
  // A runtime of its own each time: the graph's names are the same from input to input.
  Engine::Runtime runtime(root);
  runtime.assets().SetFullChecks(true);
  Engine::ContentErrors errors;
  runtime.assets().BuildScene("Graph", errors);
  for (size_t i = 0; i < files.size(); ++i) {
    std::string error;
    runtime.assets().Template("graph/g" + std::to_string(i), &error);
  }
  return 0;
}
