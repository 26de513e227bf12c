// The driver played in-process on tests/data/content/scenes/DriverTest.json, with a probe
// component (registered here only) that reports what the game sees.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/content/Registry.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/driver/App.hpp"
#include "engine/driver/Driver.hpp"
#include "engine/driver/DriverTestSupport.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Handheld.hpp"
#include "engine/platform/Input.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/PlayerPrefs.hpp"
#include "engine/render/Camera.hpp"

namespace Engine {

/// Logs every pointer change in world units ("down x y", "held x y", "up x y", "back") and
/// offers methods of each argument kind to the call step.
class DriverProbe : public Component {
 public:
  Ref<GameObject> target;
  int total = 0;
  std::string label;

  void Add(int n) { total += n; }
  // lround goes to the nearest whole number, where a plain cast would cut 13.9999 down to 13.
  void Scale(float f) { total = static_cast<int>(std::lround(total * f)); }
  void SetLabel(std::string s) { label = std::move(s); }
  // The script names the object by its path, and the call step has to turn that into a pointer
  // before it gets here.
  void Aim(GameObject* go) { target = go; }
  void Buzz() { Handheld::Vibrate(); }
  void Visit(std::string url) { Application::OpenURL(url); }
  void Leave() { Application::Quit(); }
  // Puts the running total in the value, so the prefs test can tell that the steps ran in order.
  void Store(std::string key) { PlayerPrefs::SetString(key, "v" + std::to_string(total)); }

  // The else-if chain gives at most one pointer line per frame: a press frame logs "down" and not
  // "held" as well, which the counts in the drag test rely on. The back key is checked separately
  // and can log in the same frame.
  void Update() override {
    Input& in = runtime().input();
    if (in.GetMouseButtonDown())
      Report("down");
    else if (in.GetMouseButtonUp())
      Report("up");
    else if (in.GetMouseButton())
      Report("held");
    if (in.GetBackKeyDown()) Log::Info("back");
  }

 private:
  void Report(const char* what) {
    // Converts to world units so that the lines can be compared directly with the points in the
    // scripts. It needs a main camera in the scene.
    Vector3 w = Camera::main(runtime())->ScreenToWorldPoint(runtime().input().mousePosition());
    Log::Info(std::string(what) + " " + std::to_string(w.x) + " " + std::to_string(w.y));
  }
};

// The names given here are the ones scripts use: the call step finds methods by them, and the dump
// step lists the fields under them.
ENGINE_REGISTER(DriverProbe) {
  type.Field("target", &DriverProbe::target);
  type.Field("total", &DriverProbe::total);
  type.Field("label", &DriverProbe::label);
  type.Method("Add", &DriverProbe::Add);
  type.Method("Scale", &DriverProbe::Scale);
  type.Method("SetLabel", &DriverProbe::SetLabel);
  type.Method("Aim", &DriverProbe::Aim);
  type.Method("Buzz", &DriverProbe::Buzz);
  type.Method("Visit", &DriverProbe::Visit);
  type.Method("Leave", &DriverProbe::Leave);
  type.Method("Store", &DriverProbe::Store);
}

}  // namespace Engine

namespace {

using namespace DriverTestSupport;
using Engine::App;
using Engine::DriverProbe;

/// Adds the probe to "Board" before the first frame.
void AddProbe(App& app) { app.runtime().FindAny("Board")->AddComponent<DriverProbe>(); }

/// The world point of a probe log line ("down 1.5 -2.0").
std::pair<float, float> PointOf(const json& logEvent) {
  std::istringstream in(logEvent["message"].get<std::string>());
  std::string what;
  float x = 0, y = 0;
  in >> what >> x >> y;
  return {x, y};
}

TEST(DriverRun, EveryEventCarriesFrameTimeAndNameAndTheRunEndsWithQuit) {
  RunResult r = RunScriptInProcess(R"([
    {"frames": 3},
    {"call": "DriverProbe", "method": "Buzz"},
    {"call": "DriverProbe", "method": "Visit", "arg": "https://example.com/a"},
    {"wait": 1.0}
  ])",
                                   AddProbe);
  ASSERT_EQ(r.status, 0) << r.err;
  for (const auto& e : r.events) {
    EXPECT_TRUE(e.contains("frame") && e.contains("time") && e.contains("event")) << e.dump();
  }
  ASSERT_GE(r.events.size(), 4u);
  EXPECT_EQ(r.events.front()["event"], "scene");
  EXPECT_EQ(r.events.front()["name"], "DriverTest");
  ASSERT_EQ(r.Named("vibration").size(), 1u);
  // Three frames have finished when the call runs, so its event carries 3. Call steps take no
  // frame of their own, which is why the quit event below is at 3 + 60 = 63.
  EXPECT_EQ(r.Named("vibration")[0]["frame"], 3);
  ASSERT_EQ(r.Named("url").size(), 1u);
  EXPECT_EQ(r.Named("url")[0]["url"], "https://example.com/a");
  // A wait of 1 s at 60 frames a second is 60 frames, ending on game time 1.05 s.
  EXPECT_EQ(r.events.back()["event"], "quit");
  EXPECT_EQ(r.events.back()["frame"], 63);
  EXPECT_NEAR(r.events.back()["time"].get<double>(), 63.0 / 60.0, 1e-6);
  EXPECT_EQ(r.Named("quit").size(), 1u);
}

TEST(DriverRun, LogLinesBecomeEventsWithTheirLevel) {
  RunResult r = RunScriptInProcess(R"([{"frames": 1}])", [](App& app) {
    (void)app;
    // Logged from the setup function, before any step of the script. The line break must come out
    // as a space, so the message stays on one line.
    Engine::Log::Warning("careful\nnow");
  });
  ASSERT_EQ(r.status, 0) << r.err;
  auto logs = r.Named("log");
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(logs[0]["level"], "warning");
  EXPECT_EQ(logs[0]["message"], "careful now");
}

TEST(DriverRun, TapOnAPathPressesOnTheObjectsCentreAndReleasesNextFrame) {
  // Box is a UI object with its pivot at a corner: the tap goes to its rect's centre. Board is a
  // plain object: the tap goes to its position.
  RunResult r = RunScriptInProcess(R"([
    {"dump": "Canvas/Panel/Box"},
    {"tap": "Canvas/Panel/Box"},
    {"tap": "Board"},
    {"tap": [1.5, 2.5]},
    {"tap": [540, 960], "space": "screen"}
  ])",
                                   AddProbe);
  ASSERT_EQ(r.status, 0) << r.err;
  json box = r.Named("dump").at(0);
  // worldRect holds the two x edges at 0 and 2 and the two y edges at 1 and 3, so half of each sum
  // is the centre.
  float boxX = (box["worldRect"][0].get<float>() + box["worldRect"][2].get<float>()) / 2;
  float boxY = (box["worldRect"][1].get<float>() + box["worldRect"][3].get<float>()) / 2;
  // If the pivot were at the centre, a tap on the object's position would pass as well and the
  // test would prove nothing.
  ASSERT_GT(std::fabs(boxX - box["position"][0].get<float>()), 0.5f) << "the pivot is not the centre";
  auto downs = r.Logs("down"), ups = r.Logs("up");
  ASSERT_EQ(downs.size(), 4u);
  ASSERT_EQ(ups.size(), 4u);
  // In script order: the centre of Box, the position of Board, a world point as given, and a
  // screen point in pixels that comes out at the world origin.
  std::pair<float, float> expected[] = {{boxX, boxY}, {3.0f, -4.0f}, {1.5f, 2.5f}, {0.0f, 0.0f}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(ups[i]["frame"].get<int>(), downs[i]["frame"].get<int>() + 1) << i;
    EXPECT_NEAR(PointOf(downs[i]).first, expected[i].first, 1e-3) << i;
    EXPECT_NEAR(PointOf(downs[i]).second, expected[i].second, 1e-3) << i;
    EXPECT_NEAR(PointOf(ups[i]).first, expected[i].first, 1e-3) << i;
  }
  // A tap takes two frames with no gap after it: the first presses in frame 1 and releases in
  // frame 2, so the second presses in frame 3.
  EXPECT_EQ(downs[1]["frame"], 3);
}

TEST(DriverRun, DragMovesOncePerFrameForItsSecondsThenReleasesAtTheEnd) {
  RunResult r = RunScriptInProcess(R"([
    {"drag": [[0, 0], [6, 0]], "seconds": 0.1},
    {"press": [1, 1]}, {"move": [2, 2]}, {"release": true},
    {"key": "back"}
  ])",
                                   AddProbe);
  ASSERT_EQ(r.status, 0) << r.err;
  auto held = r.Logs("held");
  // Six frames of movement at 1/60 s, the last of them at the end point.
  ASSERT_EQ(held.size(), 6u + 1u);
  // The drag covers 6 units in 6 frames, so x goes up by 1 per frame, and the first held frame is
  // already at 1 and not at the start point.
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(PointOf(held[i]).first, i + 1.0f, 1e-3);
  auto ups = r.Logs("up");
  ASSERT_EQ(ups.size(), 2u);
  EXPECT_NEAR(PointOf(ups[0]).first, 6.0f, 1e-3);
  // The press is in frame 1, the movement fills frames 2 to 7, and the release gets a frame of its
  // own.
  EXPECT_EQ(ups[0]["frame"], 8);
  // The seventh held line comes from the separate move step, one frame after the press at (1, 1).
  EXPECT_NEAR(PointOf(held[6]).first, 2.0f, 1e-3);
  EXPECT_NEAR(PointOf(ups[1]).second, 2.0f, 1e-3);  // a plain release stays where it was
  EXPECT_EQ(r.Logs("back").size(), 1u);
}

TEST(DriverRun, CallConvertsTheArgumentForTheMethodAndFindsTheTarget) {
  Engine::Ref<DriverProbe> probe;
  RunResult r = RunScriptInProcess(R"([
    {"call": "DriverProbe", "method": "Add", "arg": 4},
    {"call": "DriverProbe", "method": "Add", "arg": 3.0, "path": "Board"},
    {"call": "DriverProbe", "method": "Scale", "arg": 2},
    {"call": "DriverProbe", "method": "SetLabel", "arg": "hi"},
    {"call": "DriverProbe", "method": "Aim", "arg": "Board/Hidden/Deep"},
    {"dump": "Board"}
  ])",
                                   [&](App& app) {
                                     AddProbe(app);
                                     probe = app.runtime().FindObjectOfType<DriverProbe>();
                                   });
  ASSERT_EQ(r.status, 0) << r.err;
  auto calls = r.Named("call");
  ASSERT_EQ(calls.size(), 5u);
  // The first call gives no path, so the event must report the object on which the probe was
  // found.
  EXPECT_EQ(calls[0]["path"], "Board");
  auto dump = r.Named("dump");
  ASSERT_EQ(dump.size(), 1u);
  const json& fields = dump[0]["components"][0]["fields"];
  EXPECT_EQ(dump[0]["components"][0]["type"], "DriverProbe");
  // (4 + 3) * 2 = 14. The 3.0 in the script is a JSON float, yet it must be accepted for the int
  // parameter of Add.
  EXPECT_EQ(fields["total"], 14);
  EXPECT_EQ(fields["label"], "hi");
  // References come out as paths, inactive objects included.
  EXPECT_EQ(fields["target"], json({{"ref", "Board/Hidden/Deep"}}));
}

TEST(DriverRun, DumpShowsActivityWorldPlacementAndUiRect) {
  RunResult r = RunScriptInProcess(
      R"([{"dump": "Board/Piece"}, {"dump": "Board/Hidden/Deep"}, {"dump": "Canvas/Panel/Box"}])");
  ASSERT_EQ(r.status, 0) << r.err;
  auto d = r.Named("dump");
  ASSERT_EQ(d.size(), 3u);
  // Board sits at (3, -4), turned 90 degrees and scaled 2: its child at local (1, 0) lands at (3, -2).
  EXPECT_EQ(d[0]["path"], "Board/Piece");
  EXPECT_NEAR(d[0]["position"][0].get<double>(), 3.0, 1e-4);
  EXPECT_NEAR(d[0]["position"][1].get<double>(), -2.0, 1e-4);
  // The angles are in world terms, so Piece shows the 90 degrees of Board, while localScale leaves
  // out Board's scale of 2.
  EXPECT_NEAR(d[0]["eulerAngles"][2].get<double>(), 90.0, 1e-4);
  EXPECT_EQ(d[0]["localScale"], json({1.0, 1.0, 1.0}));
  // The rect is reported for UI objects such as Box and left out for a plain one.
  EXPECT_FALSE(d[0].contains("worldRect"));
  // Deep is switched on itself, but something above it is off, so the two flags must differ.
  EXPECT_EQ(d[1]["activeSelf"], true);
  EXPECT_EQ(d[1]["activeInHierarchy"], false);
  ASSERT_TRUE(d[2].contains("worldRect"));
  EXPECT_EQ(d[2]["components"][0]["type"], "Image");
}

TEST(DriverRun, FindListsEveryObjectWithTheComponentActiveOrNot) {
  RunResult r = RunScriptInProcess(R"([{"find": "DriverProbe"}, {"find": "Camera"}])", [](App& app) {
    AddProbe(app);
    // Deep is inactive in the tree, so this second probe shows that the find step looks beyond
    // active objects.
    app.runtime().FindAny("Board/Hidden/Deep")->AddComponent<DriverProbe>();
  });
  ASSERT_EQ(r.status, 0) << r.err;
  auto f = r.Named("find");
  ASSERT_EQ(f.size(), 2u);
  ASSERT_EQ(f[0]["objects"].size(), 2u);
  EXPECT_EQ(f[0]["objects"][0]["path"], "Board");
  EXPECT_EQ(f[0]["objects"][1]["path"], "Board/Hidden/Deep");
  EXPECT_EQ(f[1]["objects"][0]["path"], "Main Camera");
}

TEST(DriverRun, PrefsPrintsTheStoreAsStored) {
  RunResult r = RunScriptInProcess(R"([
    {"call": "DriverProbe", "method": "Add", "arg": 7},
    {"call": "DriverProbe", "method": "Store", "arg": "k\u00e9y"},
    {"prefs": true}
  ])",
                                   AddProbe);
  ASSERT_EQ(r.status, 0) << r.err;
  auto p = r.Named("prefs");
  ASSERT_EQ(p.size(), 1u);
  // In the raw script text the escape in the key is left for JSON to decode, while here the
  // compiler does it; both must give the same key. The value is "v7" because Add ran before Store.
  EXPECT_EQ(p[0]["entries"], json({{"k\u00e9y", "v7"}}));
}

TEST(DriverRun, TheGameQuittingEndsTheScriptWithStatusZero) {
  RunResult r = RunScriptInProcess(R"([
    {"frames": 1},
    {"call": "DriverProbe", "method": "Leave"},
    {"frames": 5},
    {"dump": "Nowhere"}
  ])",
                                   AddProbe);
  // The dump of "Nowhere" would fail with status 1 if it ran, so status 0 shows that the steps
  // after Leave were dropped. The quit event at frame 1 shows that the five frames were not played
  // either.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.events.back()["event"], "quit");
  EXPECT_EQ(r.events.back()["frame"], 1);
  EXPECT_TRUE(r.Named("dump").empty());
}

// Each script starts with a one-frame step, so the failing step is number 1, counted from 0, as
// the test expects. The name becomes part of the test's name and must be unique, with letters,
// digits and underscores only.
struct FailingStep {
  const char* name;
  const char* script;
  const char* message;  // in the error event and on stderr
};

class DriverStepFailure : public testing::TestWithParam<FailingStep> {};

TEST_P(DriverStepFailure, ExitsOneNamingWhatIsMissing) {
  const FailingStep& c = GetParam();
  RunResult r = RunScriptInProcess(c.script, AddProbe);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  // One newline means that the failure is reported as exactly one line.
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  auto errors = r.Named("error");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0]["step"], 1);
  EXPECT_NE(errors[0]["message"].get<std::string>().find(c.message), std::string::npos);
  // A run that ends by a failing step writes an error event and no quit event, so a reader of the
  // events can tell the two endings apart.
  EXPECT_TRUE(r.Named("quit").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DriverStepFailure,
    testing::Values(
        FailingStep{"DumpMissingObject", R"([{"frames": 1}, {"dump": "Board/Nope"}])",
                    "no object \"Board/Nope\""},
        FailingStep{"TapMissingObject", R"([{"frames": 1}, {"tap": "Ghost"}])", "no object \"Ghost\""},
        FailingStep{"CallUnknownType", R"([{"frames": 1}, {"call": "Nope", "method": "Add"}])",
                    "no component type \"Nope\""},
        FailingStep{"CallUnknownMethod", R"([{"frames": 1}, {"call": "DriverProbe", "method": "Nope"}])",
                    "DriverProbe has no method \"Nope\""},
        FailingStep{"CallObjectWithoutComponent",
                    R"([{"frames": 1}, {"call": "DriverProbe", "method": "Buzz", "path": "Board/Piece"}])",
                    "\"Board/Piece\" has no DriverProbe component"},
        FailingStep{"CallMissingArgumentObject",
                    R"([{"frames": 1}, {"call": "DriverProbe", "method": "Aim", "arg": {"ref": "Gone"}}])",
                    "no object \"Gone\""},
        FailingStep{"FindUnknownType", R"([{"frames": 1}, {"find": "Nope"}])", "no component type \"Nope\""},
        FailingStep{"ScreenshotUnwritable", R"([{"frames": 1}, {"screenshot": "/nonexistent-dir/x.png"}])",
                    "cannot write \"/nonexistent-dir/x.png\""}),
    [](const testing::TestParamInfo<FailingStep>& i) { return i.param.name; });

TEST(DriverRun, CallWithoutPathNeedsALiveComponentOfTheKind) {
  // No setup function is passed, so the type is registered but no object carries it. That must
  // give a different message from an unknown type.
  RunResult r = RunScriptInProcess(R"([{"call": "DriverProbe", "method": "Buzz"}])");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("no live DriverProbe component"), std::string::npos) << r.err;
}

TEST(DriverRun, ScreenshotStepWritesAPicture) {
  TempDir dir("shot");
  std::string file = (dir.path / "frame.png").string();
  // The raw literal is closed and opened again around the path, which puts the path between the
  // JSON quotes of the step.
  RunResult r = RunScriptInProcess(R"([{"frames": 2}, {"screenshot": ")" + file + R"("}])");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_GT(std::filesystem::file_size(file), 0u);
  ASSERT_EQ(r.Named("screenshot").size(), 1u);
}

TEST(DriverRun, GameCodeCanAddAStep) {
  // Adds a step named by its key, with "plus" as a further key it accepts. check looks at the
  // step's JSON and answers with the text of the fault, and run does the work with the driver at
  // hand. is_number_integer turns down strings and also floats such as 5.0. The step is registered
  // once and used by both runs below.
  Engine::Driver::RegisterStep(
      "probeTotal",
      {.options = {"plus"},
       .check = [](const json& s) { return s["probeTotal"].is_number_integer() ? "" : "needs a number"; },
       .run =
           [](Engine::Driver& d, const json& s) {
             auto* p = d.runtime().FindObjectOfType<DriverProbe>();
             // "plus" may be left out and then counts as 0; the first script gives 5 + 1 = 6.
             p->total = s["probeTotal"].get<int>() + s.value("plus", 0);
             d.events().Write("probeTotal", {{"total", p->total}});
           }});
  RunResult ok = RunScriptInProcess(R"([{"probeTotal": 5, "plus": 1}])", AddProbe);
  ASSERT_EQ(ok.status, 0) << ok.err;
  ASSERT_EQ(ok.Named("probeTotal").size(), 1u);
  EXPECT_EQ(ok.Named("probeTotal")[0]["total"], 6);
  RunResult bad = RunScriptInProcess(R"([{"probeTotal": "x"}])", AddProbe);
  // A step turned down by its check ends with status 2, unlike the status 1 of a step that fails
  // while running. The message names the step by its index and key.
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("step 0 (probeTotal): needs a number"), std::string::npos) << bad.err;
}

}  // namespace
