#pragma once
// Scripted runs of the real game for the play-screen acceptance tests: headless on the game's
// own content and a fresh data folder, with readers for the dumps they write.
#include <string>
#include <vector>

#include "acceptance/GameProcess.hpp"
#include "engine/driver/DriverTestSupport.hpp"
#include "support/TestPaths.hpp"

namespace PlayRun {

using namespace DriverTestSupport;

/// Runs swatfall headless with `script` and `args` (no shell) on a fresh data folder.
inline RunResult RunScript(const TempDir& dir, const std::string& script,
                           std::vector<std::string> args = {}) {
  const fs::path file = dir.Write("script.json", script);
  std::vector<std::string> all{
      "--headless", "--content",  TestPaths::Content(), "--data-dir", (dir.path / "data").string(),
      "--script",   file.string()};
  all.insert(all.end(), args.begin(), args.end());
  return GameProcess::Run(dir.path, all);
}

/// The fields of component `type` in a dump; null when it has none.
inline const json* Fields(const json& dump, const std::string& type) {
  for (const auto& c : dump["components"])
    if (c["type"] == type) return &c["fields"];
  return nullptr;
}

/// The dumps of `path`, in script order.
inline std::vector<json> Dumps(const RunResult& r, const std::string& path) {
  std::vector<json> out;
  for (const auto& e : r.Named("dump"))
    if (e["path"] == path) out.push_back(e);
  return out;
}

/// One GameManager field from each dump of "GameManager", in script order.
inline std::vector<json> GameField(const RunResult& r, const std::string& name) {
  std::vector<json> out;
  for (const auto& d : Dumps(r, "GameManager"))
    if (const json* f = Fields(d, "GameManager")) out.push_back((*f)[name]);
  return out;
}

/// The names of the scenes loaded, in order.
inline std::vector<std::string> Scenes(const RunResult& r) {
  std::vector<std::string> names;
  for (const auto& e : r.Named("scene")) names.push_back(e["name"]);
  return names;
}

}  // namespace PlayRun
