// swatfall --watch on a copy of the content: an edited level is played again at once with the
// player's progress kept, a broken edit leaves the game on its last good content with the fault
// shown over it, and fixing the file clears the fault and loads again.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "acceptance/GameRun.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/Text.hpp"
#include "support/TestPaths.hpp"
#include "utility/DataManager.hpp"

namespace {

using namespace DriverTestSupport;
namespace fs = std::filesystem;

fs::path& EditedContent() {
  static fs::path root;
  return root;
}

// {"edit": FILE, "from": TEXT, "to": TEXT}: replaces the first TEXT in FILE of the content copy
// and writes it back, as an editor saving the file would.
void RegisterEditStep() {
  static const bool once = [] {
    Engine::Driver::RegisterStep(
        "edit", {.options = {"from", "to"},
                 .check = [](const json& s) -> std::string {
                   return s["edit"].is_string() && s["from"].is_string() && s["to"].is_string()
                              ? ""
                              : "\"edit\" needs a file, \"from\" and \"to\"";
                 },
                 .run =
                     [](Engine::Driver&, const json& s) {
                       const fs::path file = EditedContent() / s["edit"].get<std::string>();
                       std::stringstream text;
                       text << std::ifstream(file).rdbuf();
                       std::string body = text.str();
                       const std::string from = s["from"], to = s["to"];
                       const size_t at = body.find(from);
                       if (at == std::string::npos)
                         throw Engine::StepFailure("no " + from + " in " + file.string());
                       body.replace(at, from.size(), to);
                       std::ofstream(file, std::ios::trunc) << body;
                     }});
    return true;
  }();
  (void)once;
}

json State(Engine::Runtime& rt) {
  auto* catalogue = Swatfall::Utility::LevelsManager::instance.get();
  Engine::GameObject* text = rt.FindAny("ContentFaults/Panel/Text");
  Engine::GameObject* overlay = rt.FindAny("ContentFaults");
  const bool shown = overlay && overlay->activeSelf() && text;
  return {{"scene", rt.activeScene().name()},
          {"lives", catalogue ? catalogue->levels[0].lives : -1},
          {"level2Locked", catalogue ? catalogue->levels[1].isLocked : true},
          {"overlay", shown ? text->GetComponent<Engine::Text>()->text() : ""}};
}

TEST(Watch, AnEditedLevelPlaysAgainABrokenOneIsShownAndTheGameGoesOn) {
  TempDir dir("watch");
  EditedContent() = dir.path / "content";
  fs::copy(TestPaths::Content(), EditedContent(), fs::copy_options::recursive);
  RegisterEditStep();
  GameRun::RegisterProbeStep();
  GameRun::Probes()["state"] = State;
  GameRun::Probes()["unlock"] = [](Engine::Runtime&) -> json {
    Swatfall::Utility::DataManager::SaveLevelLockedStatus(2, false);
    return true;
  };
  Swatfall::Utility::LevelsManager::Level::SelectedLevelID = 0;
  const std::string catalogue = "templates/LevelsManager.json";
  const json steps = json::array({
      {{"wait", 0.5}},
      {{"probe", "unlock"}},
      {{"probe", "state"}},
      {{"edit", catalogue}, {"from", "\"lives\": 5"}, {"to", "\"lives\": 9"}},
      {{"frames", 2}},
      {{"probe", "state"}},
      {{"edit", catalogue}, {"from", "\"lives\": 9"}, {"to", "\"lives\": \"nine\""}},
      {{"wait", 1.0}},
      {{"probe", "state"}},
      {{"edit", catalogue}, {"from", "\"lives\": \"nine\""}, {"to", "\"lives\": 7"}},
      {{"frames", 2}},
      {{"probe", "state"}},
  });
  const fs::path script = dir.Write("script.json", steps.dump());
  RunResult r = RunArgsInProcess(
      {"swatfall", "--headless", "--watch", "--content", EditedContent().string(), "--data-dir",
       (dir.path / "data").string(), "--level", "1", "--script", script.string()},
      {}, Engine::App::registeredOptions());
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<json> states = GameRun::ProbeValues(r, "state");
  ASSERT_EQ(states.size(), 4u) << r.out;

  EXPECT_EQ(states[0]["lives"], 5);
  EXPECT_EQ(states[0]["level2Locked"], true) << "stored only, not yet read back";
  // The edit is in the catalogue the game plays, and the catalogue made again read the progress.
  EXPECT_EQ(states[1]["scene"], "Game");
  EXPECT_EQ(states[1]["lives"], 9);
  EXPECT_EQ(states[1]["level2Locked"], false);
  EXPECT_EQ(states[1]["overlay"], "");
  // Broken: the game goes on with what it had and says what is wrong, where.
  EXPECT_EQ(states[2]["scene"], "Game");
  EXPECT_EQ(states[2]["lives"], 9);
  const std::string fault = "templates/LevelsManager.json: /components/0/levels/0/lives: expected an integer";
  EXPECT_NE(states[2]["overlay"].get<std::string>().find(fault), std::string::npos) << states[2]["overlay"];
  bool logged = false;
  for (const json& e : r.Logs("content: "))
    logged =
        logged || (e["level"] == "error" && e["message"].get<std::string>().find(fault) != std::string::npos);
  EXPECT_TRUE(logged) << r.out;
  // Fixed: the fault goes and the new content plays.
  EXPECT_EQ(states[3]["lives"], 7);
  EXPECT_EQ(states[3]["overlay"], "");
  EXPECT_EQ(states[3]["level2Locked"], false);
  EXPECT_EQ(r.Named("scene").back()["name"], "Game");
}

}  // namespace
