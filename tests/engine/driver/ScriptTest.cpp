// Checking a script before it runs: every usage fault names the step and what is wrong.
#include <gtest/gtest.h>

#include "engine/driver/DriverTestSupport.hpp"
#include "engine/driver/ScriptRunner.hpp"

namespace {

using Engine::Script;
using json = nlohmann::json;

// Checks scripts without starting the app, along the two ways they come in. The ScriptUsage table
// hands parsed JSON straight to Script::FromJson under the file name run.json, while the
// ScriptLoad tests write real files and go through Script::Load, which adds reading, size and
// syntax faults. In both, a refusal is an empty result plus a text in the caller's error string,
// and the tests look for the telling part of that text. Accepted scripts are judged by their
// steps.
struct BadScript {
  const char* name;
  const char* text;
  const char* message;
};

class ScriptUsage : public testing::TestWithParam<BadScript> {};

TEST_P(ScriptUsage, IsRefusedNamingTheStep) {
  std::string error;
  // json::parse throws on malformed text, so every entry of the table has to be valid JSON that is
  // wrong only as a script. Syntax faults belong to the file tests below.
  auto script = Script::FromJson(json::parse(GetParam().text), "run.json", &error);
  EXPECT_FALSE(script.has_value());
  EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

// Deep, but within the reader's limit: the message must still be short.
const std::string kDeepStep = std::string(200, '[') + std::string(200, ']');

// Steps are counted from 0 in the messages. The two limits agree: a day is 86400 s, and at 60
// frames a second that is 5184000 frames. DeepStep keeps only a pointer into kDeepStep, so that
// string has to live as long as the tests; its outermost bracket is read as the list of steps,
// which makes step 0 an array. CallPathNotText names a type and method that need not exist, as the
// form of "path" is judged without them.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptUsage,
    testing::Values(
        BadScript{"NotAList", R"({"wait": 1})", "run.json: a script is a list of steps"},
        BadScript{"StepNotObject", R"([{"frames": 1}, 3])", "run.json: step 1: a step is an object"},
        BadScript{"UnknownStep", R"([{"frames": 1}, {"frames": 2}, {"jump": 1}])",
                  "step 2: no known step in {\"jump\":1}"},
        BadScript{"TwoActions", R"([{"wait": 1, "frames": 2}])", "step 0: more than one action"},
        BadScript{"UnknownOption", R"([{"tap": [0, 0], "speed": 2}])", "step 0 (tap): unknown key \"speed\""},
        BadScript{"NegativeWait", R"([{"wait": -1}])", "step 0 (wait): \"wait\" needs seconds >= 0"},
        BadScript{"FractionalFrames", R"([{"frames": 1.5}])",
                  "step 0 (frames): \"frames\" needs a whole number"},
        // Longer than a day of game time would look like a hang.
        BadScript{"WaitBeyondADay", R"([{"wait": 1e12}])",
                  "step 0 (wait): \"wait\" needs seconds >= 0 and at most 86400"},
        BadScript{"FramesBeyondADay", R"([{"frames": 9000000000000000000}])",
                  "\"frames\" needs a whole number from 0 to 5184000"},
        BadScript{"DeepStep", kDeepStep.c_str(), "step 0: a step is an object, got [[[...]]]"},
        BadScript{"ShortPoint", R"([{"press": [1]}])", "step 0 (press): \"press\" needs a point [x, y]"},
        BadScript{"BadSpace", R"([{"tap": [1, 2], "space": "view"}])",
                  "\"space\" must be \"world\" or \"screen\""},
        BadScript{"SpaceOnPath", R"([{"tap": "A", "space": "screen"}])", "\"space\" applies to points"},
        BadScript{"EmptyPath", R"([{"dump": ""}])", "step 0 (dump): \"dump\" needs an object path"},
        BadScript{"DragOnePoint", R"([{"drag": [[0, 0]]}])", "\"drag\" needs two points"},
        BadScript{"DragNegativeSeconds", R"([{"drag": [[0, 0], [1, 1]], "seconds": -1}])",
                  "\"seconds\" must be"},
        BadScript{"UnknownKey", R"([{"key": "enter"}])", "\"key\" knows only \"back\""},
        BadScript{"QuitFalse", R"([{"quit": false}])", "\"quit\" takes true"},
        BadScript{"CallWithoutMethod", R"([{"call": "Transform"}])", "\"call\" needs \"method\""},
        // DriverProbe is registered by DriverTest.cpp; its methods' arguments are checked up front.
        BadScript{"CallIntGivenText", R"([{"call": "DriverProbe", "method": "Add", "arg": "x"}])",
                  "DriverProbe.Add takes an integer, got \"x\""},
        BadScript{"CallIntGivenFraction", R"([{"call": "DriverProbe", "method": "Add", "arg": 2.5}])",
                  "DriverProbe.Add takes an integer"},
        BadScript{"CallNoArgGivenOne", R"([{"call": "DriverProbe", "method": "Buzz", "arg": 1}])",
                  "DriverProbe.Buzz takes no argument"},
        BadScript{"CallStringMissing", R"([{"call": "DriverProbe", "method": "SetLabel"}])",
                  "DriverProbe.SetLabel takes a string, got null"},
        BadScript{"CallObjectGivenNumber", R"([{"call": "DriverProbe", "method": "Aim", "arg": 3}])",
                  "DriverProbe.Aim takes an object path"},
        BadScript{"CallPathNotText", R"([{"call": "T", "method": "M", "path": 3}])",
                  "\"path\" must be an object path"}),
    [](const testing::TestParamInfo<BadScript>& i) { return i.param.name; });

TEST(ScriptLoad, AcceptsCommentsAndKeepsStepsInOrder) {
  DriverTestSupport::TempDir dir("script");
  // Standard JSON has no comments, so the "//" line makes the test fail if the file is read with
  // the parser's default settings.
  auto file = dir.Write("ok.json",
                        "[\n  // first\n  {\"frames\": 2},\n  {\"tap\": [1, 2], \"space\": \"screen\"},\n  "
                        "{\"quit\": true}\n]");
  std::string error;
  auto script = Script::Load(file, &error);
  ASSERT_TRUE(script.has_value()) << error;
  ASSERT_EQ(script->steps().size(), 3u);
  EXPECT_EQ(script->steps()[1].action, "tap");
  // The index is the step's place in the list, counted from 0; the comment in the file does not
  // count.
  EXPECT_EQ(script->steps()[2].index, 2u);
}

TEST(ScriptLoad, ReportsUnreadableFilesWithTheirName) {
  DriverTestSupport::TempDir dir("script");
  std::string error;
  EXPECT_FALSE(Script::Load(dir.path / "missing.json", &error));
  EXPECT_NE(error.find("missing.json"), std::string::npos) << error;
  // The comma after the last step makes this a syntax error, which has to be reported with the
  // file's name and the line it is on.
  auto broken = dir.Write("broken.json", "[{\"frames\": 1},]");
  EXPECT_FALSE(Script::Load(broken, &error));
  EXPECT_NE(error.find("broken.json"), std::string::npos);
  EXPECT_NE(error.find("line 1"), std::string::npos) << error;
  // /dev/zero never ends; a script is small.
  EXPECT_FALSE(Script::Load("/dev/zero", &error));
  // Compared whole, to make sure that the kind of file is the reason given: a reader that looked
  // for the end or the size first would hang or name another fault.
  EXPECT_EQ(error, "/dev/zero: is not a regular file");
  // The two brackets around kMaxScriptBytes spaces put the file 2 bytes over the limit, 4194306
  // against 4194304. Its content is a valid empty list, so the size is the only ground for
  // refusing it.
  auto huge = dir.Write("huge.json", "[" + std::string(Script::kMaxScriptBytes, ' ') + "]");
  EXPECT_FALSE(Script::Load(huge, &error));
  EXPECT_NE(error.find("huge.json: is larger than 4194304 bytes"), std::string::npos) << error;
}

}  // namespace
