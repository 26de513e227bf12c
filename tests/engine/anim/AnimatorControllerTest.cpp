/*
 * Checks how animator controllers are read from JSON: which content is refused, where the report
 * points, and how good files reach the Animators of a scene. The parameterized suite parses text
 * held in memory and compares the first reported error with a table row. The file tests write real
 * files into a temporary folder and go through the asset database and scene loading, so they also
 * cover sharing, unreadable files and references that lead nowhere. Errors carry a file, a JSON
 * pointer and a message, and the table suite checks all three.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/anim/Animator.hpp"
#include "engine/anim/AnimatorController.hpp"
#include "engine/content/AssetDatabase.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/platform/Log.hpp"
#include "support/TestPaths.hpp"

namespace Engine {
namespace {

namespace fs = std::filesystem;

// A controller whose one clip "c" (played by state "A") is `clip`.
std::string WithClip(const std::string& clip) {
  // `clip` is JSON text pasted in as it stands, so a fault in it is reported under /clips/c. The
  // state refers to the clip by name, and as the sole state it needs no "defaultState".
  return R"({"states": {"A": {"clip": "c"}}, "clips": {"c": )" + clip + "}}";
}
// States "A" (a one-second clip) and "B" (no clip), with these parameters and transitions.
std::string WithMachine(const std::string& params, const std::string& transitions) {
  // Both arguments are pasted in as JSON: an object for `params` ("{}" for none) and a list for
  // `transitions`, so the first transition is /transitions/0. Two states make "defaultState"
  // compulsory. A has a clip so that an exit time from it is valid, and B has none so that the
  // same exit time from B is an error.
  return R"({"parameters": )" + params +
         R"(, "defaultState": "A", "states": {"A": {"clip": {"length": 1}}, "B": {}}, "transitions": )" +
         transitions + "}";
}

// `text` must be valid JSON, since json::parse would otherwise throw before the controller is
// read; `pointer` is compared whole, `message` as a part of the reported text.
struct BrokenCase {
  const char* what;
  std::string text;
  const char* pointer;
  const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BrokenCase; without it a failing case would be shown as raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.what; }

class BrokenControllerTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenControllerTest, NamesFileAndPointer) {
  const BrokenCase& c = GetParam();
  Runtime rt(TestPaths::Data());  // its sprites check sprite names
  ContentErrors errors;
  auto controller =
      AnimatorController::FromJson(json::parse(c.text), "t", "animations/t.json", errors, &rt.assets());
  EXPECT_EQ(controller, nullptr);
  // Stops on an empty list, because reading errors[0] below would be undefined. Later errors are
  // not looked at, so a row may cause more than one.
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors[0].file, "animations/t.json");
  EXPECT_EQ(errors[0].pointer, c.pointer) << errors[0].ToString();
  EXPECT_NE(errors[0].message.find(c.message), std::string::npos) << errors[0].ToString();
}

// A valid parameter set for the transition rows, so the fault in each is the one it names.
const std::string kTrigger = R"({"On": "trigger"})";

// A pointer names the exact element at fault. With a clip of length 1 and the keys [[0, 1], [2,
// 0]], the second key's time 2 is past the end: curve 0, key 1, item 0 gives
// /clips/c/curves/0/keys/1/0, and a bad value in the same key would end in /1/1. A required key
// that is absent is reported at the place it would have, as /defaultState is, while a transition
// with neither condition nor exit time is reported at /transitions/0 itself, because either would
// do.
INSTANTIATE_TEST_SUITE_P(
    Errors, BrokenControllerTest,
    ::testing::Values(
        BrokenCase{"unknown top-level key", R"({"state": {}, "states": {"A": {}}})", "/state",
                   "unknown key \"state\""},
        BrokenCase{"no states", R"({"parameters": {}})", "/states", "needs \"states\""},
        BrokenCase{"unknown parameter type", R"({"parameters": {"On": "button"}, "states": {"A": {}}})",
                   "/parameters/On", "\"trigger\", \"bool\", \"float\" or \"int\""},
        BrokenCase{"state named Any", R"({"states": {"Any": {}}})", "/states/Any", "cannot be a state"},
        BrokenCase{"missing default state", R"({"states": {"A": {}, "B": {}}})", "/defaultState",
                   "needs \"defaultState\""},
        BrokenCase{"unknown default state", R"({"defaultState": "C", "states": {"A": {}, "B": {}}})",
                   "/defaultState", "unknown state \"C\" (states: A, B)"},
        BrokenCase{"unknown clip name", R"({"states": {"A": {"clip": "x"}}})", "/states/A/clip",
                   "unknown clip \"x\""},
        BrokenCase{"speed parameter not a float",
                   R"({"parameters": {"On": "bool"}, "states": {"A": {"speedParameter": "On"}}})",
                   "/states/A/speedParameter", "must be a float"},
        BrokenCase{"unknown parameter in a condition",
                   WithMachine(kTrigger, R"([{"from": "Any", "to": "B", "conditions": [{"param": "Of"}]}])"),
                   "/transitions/0/conditions/0/param", "unknown parameter \"Of\" (parameters: On)"},
        BrokenCase{"unknown target state",
                   WithMachine(kTrigger, R"([{"from": "A", "to": "C", "conditions": [{"param": "On"}]}])"),
                   "/transitions/0/to", "unknown state \"C\""},
        BrokenCase{"unknown source state",
                   WithMachine(kTrigger, R"([{"from": "X", "to": "B", "conditions": [{"param": "On"}]}])"),
                   "/transitions/0/from", "(states: A, B, or Any)"},
        BrokenCase{
            "trigger with a comparison",
            WithMachine(kTrigger,
                        R"([{"from": "A", "to": "B", "conditions": [{"param": "On", "equals": true}]}])"),
            "/transitions/0/conditions/0/equals", "alone"},
        BrokenCase{
            "float compared for equality",
            WithMachine(R"({"Speed": "float"})",
                        R"([{"from": "A", "to": "B", "conditions": [{"param": "Speed", "equals": 1}]}])"),
            "/transitions/0/conditions/0/equals", "\"greater\" or \"less\""},
        BrokenCase{
            "bool compared with a number",
            WithMachine(R"({"Run": "bool"})",
                        R"([{"from": "A", "to": "B", "conditions": [{"param": "Run", "equals": 1}]}])"),
            "/transitions/0/conditions/0/equals", "true or false"},
        BrokenCase{"no condition and no exit time", WithMachine("{}", R"([{"from": "A", "to": "B"}])"),
                   "/transitions/0", "needs a condition or an exit time"},
        BrokenCase{"blend duration",
                   WithMachine("{}", R"([{"from": "A", "to": "B", "exitTime": 1, "duration": 0.2}])"),
                   "/transitions/0/duration", "may only be 0"},
        BrokenCase{"exit time without a clip",
                   WithMachine("{}", R"([{"from": "B", "to": "A", "exitTime": 1}])"),
                   "/transitions/0/exitTime", "plays no clip"},
        BrokenCase{"exit time from Any", WithMachine("{}", R"([{"from": "Any", "to": "A", "exitTime": 1}])"),
                   "/transitions/0/exitTime", "from Any"},
        BrokenCase{"clip length 0", WithClip(R"({"length": 0})"), "/clips/c/length", "above 0"},
        BrokenCase{"unknown property",
                   WithClip(R"({"length": 1, "curves": [{"property": "size", "keys": [[0, 1]]}]})"),
                   "/clips/c/curves/0/property", "unknown property \"size\""},
        BrokenCase{"unknown component type",
                   WithClip(R"({"length": 1, "curves": [{"property": "Nope.x", "keys": [[0, 1]]}]})"),
                   "/clips/c/curves/0/property", "unknown component type \"Nope\""},
        BrokenCase{"unknown field",
                   WithClip(R"({"length": 1, "curves": [{"property": "Animator.pace", "keys": [[0, 1]]}]})"),
                   "/clips/c/curves/0/property", "Animator has no field \"pace\""},
        BrokenCase{
            "field that cannot be animated",
            WithClip(R"({"length": 1, "curves": [{"property": "Animator.controller", "keys": [[0, 1]]}]})"),
            "/clips/c/curves/0/property", "drives float, bool and Color fields"},
        BrokenCase{
            "unknown ease",
            WithClip(
                R"({"length": 1, "curves": [{"property": "alpha", "ease": "bounce", "keys": [[0, 1]]}]})"),
            "/clips/c/curves/0/ease", "unknown ease \"bounce\""},
        BrokenCase{
            "eased sprite keys",
            WithClip(
                R"({"length": 1, "curves": [{"property": "sprite", "ease": "linear", "keys": [[0, "square"]]}]})"),
            "/clips/c/curves/0/ease", "always step"},
        BrokenCase{"no keys", WithClip(R"({"length": 1, "curves": [{"property": "alpha", "keys": []}]})"),
                   "/clips/c/curves/0/keys", "non-empty list"},
        BrokenCase{"key that is not a pair",
                   WithClip(R"({"length": 1, "curves": [{"property": "alpha", "keys": [[0, 1], [1]]}]})"),
                   "/clips/c/curves/0/keys/1", "a key is [time, value]"},
        BrokenCase{"key past the end",
                   WithClip(R"({"length": 1, "curves": [{"property": "alpha", "keys": [[0, 1], [2, 0]]}]})"),
                   "/clips/c/curves/0/keys/1/0", "outside the clip"},
        BrokenCase{
            "keys out of order",
            WithClip(R"({"length": 1, "curves": [{"property": "alpha", "keys": [[0.5, 1], [0.2, 0]]}]})"),
            "/clips/c/curves/0/keys/1/0", "time order"},
        BrokenCase{"position as a number",
                   WithClip(R"({"length": 1, "curves": [{"property": "position", "keys": [[0, 1]]}]})"),
                   "/clips/c/curves/0/keys/0/1", "position keys take [x, y] or [x, y, z]"},
        BrokenCase{
            "keys of mixed form",
            WithClip(R"({"length": 1, "curves": [{"property": "scale", "keys": [[0, 1], [1, [1, 2]]]}]})"),
            "/clips/c/curves/0/keys/1/1", "same form"},
        BrokenCase{"colour as a bool",
                   WithClip(R"({"length": 1, "curves": [{"property": "color", "keys": [[0, true]]}]})"),
                   "/clips/c/curves/0/keys/0/1", "expected a colour"},
        BrokenCase{"unknown sprite",
                   WithClip(R"({"length": 1, "curves": [{"property": "sprite", "keys": [[0, "nope"]]}]})"),
                   "/clips/c/curves/0/keys/0/1", "no sprite named \"nope\""},
        BrokenCase{"event past the end",
                   WithClip(R"({"length": 1, "events": [{"time": 1.5, "method": "Hide"}]})"),
                   "/clips/c/events/0/time", "outside the clip"},
        BrokenCase{"event without a method", WithClip(R"({"length": 1, "events": [{"time": 0.5}]})"),
                   "/clips/c/events/0/method", "needs the \"method\""},
        BrokenCase{"event argument that is a list",
                   WithClip(R"({"length": 1, "events": [{"time": 0.5, "method": "Hide", "arg": [1]}]})"),
                   "/clips/c/events/0/arg", "bool, number or string"}));

// A content folder of its own, for files that are meant to be broken.
class ControllerFilesTest : public ::testing::Test {
 protected:
  // The process id keeps test processes running side by side out of each other's folder. The
  // subfolders come first because an output stream does not create them, and pulse.json gives each
  // test one valid controller beside the files it writes itself.
  ControllerFilesTest() : root(fs::temp_directory_path() / ("swatfall-anim-" + std::to_string(::getpid()))) {
    fs::create_directories(root / "animations");
    fs::create_directories(root / "scenes");
    Write("animations/pulse.json", R"({"states": {"Beat": {"clip": {"length": 1, "loop": true}}}})");
  }
  ~ControllerFilesTest() override { fs::remove_all(root); }
  // Replaces a file of the same name; the temporary stream closes at the end of the statement, so
  // the content is written out before a Runtime reads it.
  void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }

  fs::path root;
};

TEST_F(ControllerFilesTest, SceneFieldLoadsTheControllerOnceAndShared) {
  Write("scenes/Anim.json", R"({"objects": [
    {"name": "A", "components": [{"type": "Animator", "controller": {"controller": "pulse"}, "speed": 2}]},
    {"name": "B", "components": [{"type": "Animator", "controller": {"controller": "pulse"}}]}]})");
  Runtime rt(root);
  ASSERT_TRUE(rt.LoadSceneNow("Anim"));
  auto* a = rt.Find("A")->GetComponent<Animator>();
  auto* b = rt.Find("B")->GetComponent<Animator>();
  ASSERT_TRUE(a->controller);
  EXPECT_EQ(a->controller->name(), "pulse");
  // Compares the pointers, so two equal copies would fail: both fields must hold the same loaded
  // object.
  EXPECT_EQ(a->controller, b->controller);
  // The starting state is already reported before any frame runs.
  EXPECT_EQ(a->currentStateName(), "Beat");
  rt.Frame(0.25);
  // The clip lasts 1 s, so a 0.25 s frame moves A by 0.25 x 2 = 0.5 and B by 0.25 x 1 = 0.25.
  // Sharing the controller therefore does not share the playing time.
  EXPECT_FLOAT_EQ(a->normalizedTime(), 0.5f);
  EXPECT_FLOAT_EQ(b->normalizedTime(), 0.25f);
}

TEST_F(ControllerFilesTest, LoadErrorsNameTheFile) {
  Write("animations/badjson.json", "{\"states\": {,}}");
  // Valid JSON with a length that is not above 0, so it gets past the parser and fails in the
  // controller's own checks.
  Write("animations/bad.json", R"({"states": {"A": {"clip": {"length": -1}}}})");
  Runtime rt(root);
  std::string error;
  EXPECT_FALSE(AssetTraits<AnimatorController>::Load(rt.assets(), "nope", &error));
  EXPECT_NE(error.find("animations/nope.json"), std::string::npos) << error;
  EXPECT_FALSE(AssetTraits<AnimatorController>::Load(rt.assets(), "../scenes/x", &error))
      << "stays in the folder";
  EXPECT_FALSE(AssetTraits<AnimatorController>::Load(rt.assets(), "badjson", &error));
  // Text that cannot be parsed has no elements to point at, so the pointer is / for the whole
  // document and the message gives a line instead.
  EXPECT_NE(error.find("animations/badjson.json: /: invalid JSON at line 1"), std::string::npos) << error;
  EXPECT_FALSE(AssetTraits<AnimatorController>::Load(rt.assets(), "bad", &error));
  // The clip is written inside the state here, so the pointer runs through /states/A/clip, not
  // /clips as for a named one.
  EXPECT_NE(error.find("animations/bad.json: /states/A/clip/length"), std::string::npos) << error;

  // The content check visits every controller file.
  ContentErrors all = rt.assets().CheckAll();
  std::string text;
  for (const auto& e : all) text += e.ToString() + "\n";
  EXPECT_NE(text.find("animations/bad.json"), std::string::npos) << text;
  EXPECT_NE(text.find("/states/A/clip/length: a clip needs a \"length\""), std::string::npos) << text;
  EXPECT_NE(text.find("animations/badjson.json"), std::string::npos) << text;
  // The valid controller must leave no trace in the report.
  EXPECT_EQ(text.find("pulse"), std::string::npos) << text;
}

TEST_F(ControllerFilesTest, SceneWithAMissingControllerIsRefused) {
  Write(
      "scenes/Broken.json",
      R"({"objects": [{"name": "A", "components": [{"type": "Animator", "controller": {"controller": "nope"}}]}]})");
  Runtime rt(root);
  LogCapture log;
  EXPECT_FALSE(rt.LoadSceneNow("Broken"));
  // The log has to name both ends of the broken reference: the field in the scene that asks for
  // the controller, at object 0, component 0, and the file that was looked for.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "/objects/0/components/0/controller"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "animations/nope.json"));
}

}  // namespace
}  // namespace Engine
