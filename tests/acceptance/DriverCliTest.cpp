// The real swatfall executable: a scripted headless run on the driver's test scene, its exit
// statuses, --check-content and --version.
#include <gtest/gtest.h>

#include <fstream>

#include "acceptance/GameProcess.hpp"
#include "engine/driver/DriverTestSupport.hpp"

namespace {

using namespace DriverTestSupport;

/// Runs swatfall with `args` (no shell), capturing both streams.
RunResult RunExe(const std::vector<std::string>& args) {
  // This folder is new for each call and separate from the fixture's `dir`, so runs within one
  // test share only the folders their arguments name.
  TempDir io("io");
  return GameProcess::Run(io.path, args);
}

class SwatfallExe : public testing::Test {
 protected:
  TempDir dir{"exe"};
  // `--script` and its file must stay the last two arguments: the screenshot test cuts them off by
  // count. The script is written to the same file name each time, so a second call in one test
  // replaces the first script.
  std::vector<std::string> Headless(const std::string& script) {
    return {"--headless",
            "--content",
            TestContent(),
            "--scene",
            "DriverTest",
            "--data-dir",
            (dir.path / "data").string(),
            "--script",
            dir.Write("script.json", script).string()};
  }
};

// The object in the last step does not exist, so reaching it would fail the run; status 0 shows
// that `quit` ends the script there.
TEST_F(SwatfallExe, ScriptedRunPrintsItsEventsAndExitsZero) {
  RunResult r = RunExe(Headless(R"([
    {"frames": 2},
    {"tap": "Canvas/Panel/Box"},
    {"dump": "Board/Piece"},
    {"find": "Camera"},
    {"prefs": true},
    {"quit": true},
    {"dump": "never reached"}
  ])"));
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> names;
  for (const auto& e : r.events) {
    ASSERT_TRUE(e.contains("frame") && e.contains("time")) << e.dump();
    // Log lines may come at any point, so they are left out of the order being compared. The tap
    // adds no event of its own to the list.
    if (e["event"] != "log") names.push_back(e["event"]);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"scene", "dump", "find", "prefs", "quit"}));
  // Pins how many frames the steps before the dump take, so a change to how long `frames` or `tap`
  // lasts moves this number.
  EXPECT_EQ(r.Named("dump")[0]["frame"], 4);
  EXPECT_EQ(r.Named("prefs")[0]["entries"], json::object());
}

// The two paths fail at different moments: `/dev/full` can be opened but refuses the data with "no
// space left", while the other cannot be opened because its folder does not exist.
TEST_F(SwatfallExe, AScreenshotThatCannotBeWrittenFailsTheRunNamingTheFile) {
  std::vector<std::string> args = Headless("[]");
  args.resize(args.size() - 2);  // no script: a frame count and a screenshot at its end
  for (const char* file : {"/dev/full", "/no/such/folder/shot.png"}) {
    std::vector<std::string> run = args;
    run.insert(run.end(), {"--frames", "2", "--screenshot", file});
    RunResult r = RunExe(run);
    EXPECT_EQ(r.status, 1) << file << "\n" << r.err;
    EXPECT_NE(r.err.find(std::string("cannot write screenshot \"") + file + "\""), std::string::npos)
        << r.err;
  }
}

// Steps are numbered from 0, so the tap, second in the script, is step 1. A step failing during
// the run gives status 1; a script or command line refused beforehand gives 2.
TEST_F(SwatfallExe, AMissingObjectFailsTheStepWithStatusOne) {
  RunResult r = RunExe(Headless(R"([{"frames": 1}, {"tap": "Canvas/Nothing"}])"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("step 1 (tap): no object \"Canvas/Nothing\""), std::string::npos) << r.err;
}

// The unknown step comes after a valid one, yet stdout stays empty, so the whole script is checked
// before its first step runs.
TEST_F(SwatfallExe, BadUsageExitsTwoWithAReason) {
  RunResult unknownStep = RunExe(Headless(R"([{"frames": 1}, {"fly": true}])"));
  EXPECT_EQ(unknownStep.status, 2);
  EXPECT_NE(unknownStep.err.find("step 1: no known step"), std::string::npos) << unknownStep.err;
  EXPECT_TRUE(unknownStep.out.empty()) << "nothing runs before the script is checked";

  RunResult badSize = RunExe({"--headless", "--size", "wide"});
  EXPECT_EQ(badSize.status, 2);
  EXPECT_NE(badSize.err.find("--size"), std::string::npos);

  RunResult noScene = RunExe({"--headless", "--content", TestContent(), "--data-dir",
                              (dir.path / "d").string(), "--scene", "Nowhere"});
  EXPECT_EQ(noScene.status, 2);
  EXPECT_NE(noScene.err.find("no scene \"Nowhere\""), std::string::npos) << noScene.err;
}

TEST_F(SwatfallExe, VersionPrintsTheName) {
  RunResult r = RunExe({"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("swatfall ", 0), 0u) << r.out;
}

// Gives each test a content folder of its own that it can break. `content` can be built from `dir`
// because base class members are initialised first.
class SwatfallContent : public SwatfallExe {
 protected:
  fs::path content = dir.path / "content";
  // Only DriverTest is copied and there is no Main scene, so a content check on this folder passes
  // only with `--scene DriverTest`.
  void SetUp() override {
    fs::create_directories(content / "scenes");
    fs::copy_file(TestContent() + "/scenes/DriverTest.json", content / "scenes/DriverTest.json");
  }
};

TEST_F(SwatfallContent, CheckContentPassesAGoodFolderAndNamesTheBrokenFile) {
  RunResult good = RunExe({"--check-content", "--content", content.string(), "--scene", "DriverTest"});
  EXPECT_EQ(good.status, 0) << good.err;
  EXPECT_EQ(good.out, "content OK\n");

  // The file goes into the folder that just passed, making it the only difference in the scenes.
  // The expected message gives the file and then the path to the bad value, with array positions
  // counted from 0.
  dir.Write("content/scenes/Broken.json",
            R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
  RunResult bad = RunExe({"--check-content", "--content", content.string()});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("scenes/Broken.json: /objects/0/components/0/type: unknown component type \"Nope\""),
            std::string::npos)
      << bad.err;
  EXPECT_EQ(bad.err.find("DriverTest.json"), std::string::npos);
}

// The position is text where coordinates belong. The scene fails while loading, before any frame,
// so the status is 2 and not the 1 of a failed step.
TEST_F(SwatfallContent, ABrokenFirstSceneStopsTheStartWithStatusTwo) {
  dir.Write("content/scenes/Broken.json", R"({"objects": [{"name": "A", "transform": {"position": "up"}}]})");
  RunResult r = RunExe({"--headless", "--content", content.string(), "--data-dir", (dir.path / "d").string(),
                        "--scene", "Broken", "--frames", "1"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("swatfall: scene \"Broken\" cannot be loaded: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("scenes/Broken.json: /objects/0/transform/position"), std::string::npos) << r.err;
}

TEST_F(SwatfallContent, MissingContentFolderIsAUsageError) {
  RunResult r = RunExe({"--check-content", "--content", (dir.path / "none").string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("no content folder"), std::string::npos);
}

TEST_F(SwatfallContent, ContentWithoutTheFirstSceneIsNotOK) {
  // The scene the game starts with is what a start needs; a folder without it (an empty one
  // included) fails the check as the start would.
  fs::create_directories(dir.path / "empty");
  // The second folder holds a valid scene, which shows that it is the missing Main that fails the
  // check and not an absence of scenes.
  for (const fs::path& folder : {dir.path / "empty", content}) {
    RunResult r = RunExe({"--check-content", "--content", folder.string()});
    EXPECT_EQ(r.status, 2) << folder;
    EXPECT_NE(r.err.find("scenes/Main.json: /: no such scene; the game starts with it"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
