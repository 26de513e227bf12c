// swatfall --check-layout: each kind of fault found in a small scene and named with its object,
// state and shape; what the content excuses passes; the shipped dialogs' old override fails.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "acceptance/GameProcess.hpp"
#include "support/TestPaths.hpp"

namespace {

using DriverTestSupport::RunResult;
using DriverTestSupport::TempDir;
namespace fs = std::filesystem;

/// A content folder with one scene: a camera and a 1080 x 1920 canvas holding `children`.
void WriteScene(const TempDir& dir, const std::string& children) {
  // `children` is pasted between the array brackets as it is, so it must be one JSON object or
  // several joined by commas, without brackets of its own.
  dir.Write("content/scenes/Case.json", R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
     "components": [{"type": "Camera", "orthographicSize": 10}]},
    {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}], "children": [)" +
                                            children + "]}]}");
}

// Exit status, output and error text come back together in the result, so a caller can check both
// the verdict and the wording. `extra` goes after the fixed arguments and may be empty, which
// leaves scene and sizes to the checker's defaults.
RunResult CheckLayout(const TempDir& dir, const fs::path& content, std::vector<std::string> extra = {}) {
  std::vector<std::string> args{"--check-layout", "--content", content.string(), "--data-dir",
                                (dir.path / "data").string()};
  args.insert(args.end(), extra.begin(), extra.end());
  return GameProcess::Run(dir.path, args);
}

// `rect` must be a whole JSON object with its braces, while `name` is put between quotes
// unescaped, so it can hold no quote or backslash.
std::string Button(const std::string& name, const std::string& rect) {
  return R"({"name": ")" + name + R"(", "rect": )" + rect +
         R"(, "components": [{"type": "Image"}, {"type": "Button"}]})";
}

// `wrap` becomes the horizontalOverflow value: the cases pass "Overflow" for a text kept on one
// line and "Wrap" for one broken to the width of its rect.
std::string Label(const std::string& name, const std::string& rect, const std::string& text,
                  const char* wrap) {
  return R"({"name": ")" + name + R"(", "rect": )" + rect + R"(, "components": [{"type": "Text", "text": ")" +
         text + R"(", "fontSize": 58, "horizontalOverflow": ")" + wrap + R"(", "raycastTarget": false}]})";
}

// A fragment without braces, so that each case can add its own size and position. All four anchors
// meet in the middle of the parent, which makes sizeDelta the size itself: [2, 300] is reported as
// 2 x 300 px.
const std::string kCentre = R"("anchors": [0.5, 0.5, 0.5, 0.5])";

struct FaultCase {
  const char* name;
  std::string children;
  /// What the report says, after "Case (first look) at 1080x1920: "; empty: the layout passes.
  std::string fault;
};

// Each case builds its own scene and checks it at a single size. A faulty case passes once its
// expected sentence is found in the error text, so further faults in the same report would not
// fail it.
TEST(LayoutCheck, FindsEachKindOfFaultAndLetsTheContentExcuseIt) {
  // Anchored to the middle of the right edge, 200 wide and centred there, it runs from 980 to 1180
  // on the 1080 wide canvas, hence "right by 100 px" below.
  const std::string offRight = R"("rect": {"anchors": [1, 0.5, 1, 0.5], "sizeDelta": [200, 200]})";
  // A component to be added to an object's list. It carries both the allowance and its reason,
  // since the content check turns down an allowance without one.
  const std::string bleeds =
      R"({"type": "LayoutAllowance", "bleed": true, "reason": "a border past the edge"})";
  // The pair is 300 wide with centres 200 apart: Yes spans -250 to 50 and No spans -50 to 250.
  // They share -50 to 50 across the full height, which gives the 100 x 140 px in the report.
  const std::string pairA = "{" + kCentre + R"(, "anchoredPosition": [-100, 0], "sizeDelta": [300, 140]})";
  const std::string pairB = "{" + kCentre + R"(, "anchoredPosition": [100, 0], "sizeDelta": [300, 140]})";
  // Two passing cases depend on their numbers. The masked row is centred on the viewport's right
  // edge at 1030 and so reaches 1130, past the screen, but the mask lies wholly on the screen and
  // cuts it there. In the tidy dialog, 900 wide, the buttons centre on 252 and 648 and span 102 to
  // 402 and 498 to 798, leaving 96 between them; the message starts at half the height, above
  // their tops.
  const std::vector<FaultCase> cases = {
      {"a sliver of an image",
       R"({"name": "Sliver", "rect": {)" + kCentre +
           R"(, "sizeDelta": [2, 300]}, "components": [{"type": "Image"}]})",
       "Canvas/Sliver: the image is tiny (2 x 300 px)"},
      {"a panel of no width",
       R"({"name": "Panel", "rect": {)" + kCentre +
           R"(, "sizeDelta": [0, 960]}, "components": [{"type": "Image"}]})",
       "Canvas/Panel: the image is zero in size (0 x 960 px)"},
      {"a button too small for a finger", Button("Dot", "{" + kCentre + R"(, "sizeDelta": [30, 30]})"),
       "Canvas/Dot: the button is too small to tap (30 x 30 px, at least 48 px a side)"},
      {"an image past the right edge",
       R"({"name": "Badge", )" + offRight + R"(, "components": [{"type": "Image"}]})",
       "Canvas/Badge: reaches off the screen (right by 100 px)"},
      {"an image meant to bleed",
       R"({"name": "Badge", )" + offRight + R"(, "components": [{"type": "Image"}, )" + bleeds + "]}", ""},
      {"an image past the edge inside a mask on the screen",
       R"({"name": "Viewport", "rect": {"anchors": [0, 0, 1, 1], "sizeDelta": [-100, -100]},
          "components": [{"type": "Image"}, {"type": "RectMask2D"}],
          "children": [{"name": "Row", )" +
           offRight + R"(, "components": [{"type": "Image"}]}]})",
       ""},
      {"two buttons on one spot", Button("Yes", pairA) + "," + Button("No", pairB),
       "Canvas/No: overlaps the button Canvas/Yes (100 x 140 px shared)"},
      {"a button under a cover",
       Button("Yes", "{" + kCentre + R"(, "sizeDelta": [300, 140]})") +
           R"(, {"name": "Cover", "rect": {"anchors": [0, 0, 1, 1], "sizeDelta": [0, 0]}, "components": [{"type": "Image", "color": [0, 0, 0, 0.5]}]})",
       "Canvas/Yes: is hidden under Canvas/Cover: a tap on its centre lands there"},
      {"a cover meant to catch every touch",
       Button("Yes", "{" + kCentre + R"(, "sizeDelta": [300, 140]})") +
           R"(, {"name": "Cover", "rect": {"anchors": [0, 0, 1, 1], "sizeDelta": [0, 0]}, "components": [{"type": "Image", "color": [0, 0, 0, 0.5]},
              {"type": "LayoutAllowance", "overlap": true, "reason": "a modal shade"}]})",
       ""},
      {"a one-line text too wide",
       Label("Label", "{" + kCentre + R"(, "sizeDelta": [300, 100]})", "SOUND EFFECTS", "Overflow"),
       "Canvas/Label: the text \"SOUND EFFECTS\" is cut at the sides"},
      {"a title wrapped into single letters",
       Label("Title", "{" + kCentre + R"(, "sizeDelta": [20, 900]})", "NO LIVES", "Wrap"),
       "Canvas/Title: the text \"NO LIVES\" breaks inside a word"},
      {"a message with more lines than room",
       Label("Message", "{" + kCentre + R"(, "sizeDelta": [500, 80]})", "The bugs got away. Get more time?",
             "Wrap"),
       "Canvas/Message: the text \"The bugs got away. Get more time?\" is cut at the top or bottom"},
      {"a tidy dialog",
       R"({"name": "Dialog", "rect": {)" + kCentre +
           R"(, "sizeDelta": [900, 700]}, "components": [{"type": "Image"}],
          "children": [)" +
           Label("Message", R"({"anchors": [0.1, 0.5, 0.9, 0.9]})", "The bugs got away. Get more time?",
                 "Wrap") +
           "," + Button("Yes", R"({"anchors": [0.28, 0.2, 0.28, 0.2], "sizeDelta": [300, 140]})") + "," +
           Button("No", R"({"anchors": [0.72, 0.2, 0.72, 0.2], "sizeDelta": [300, 140]})") + "]}",
       ""},
  };
  // A new temporary folder for every case keeps one scene or data folder from leaking into the
  // next, and the trace puts the case's name on any failure.
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir("layout");
    WriteScene(dir, c.children);
    // One size keeps the expected texts exact: the success line counts one shape, and a fault
    // names only 1080x1920.
    RunResult r = CheckLayout(dir, dir.path / "content", {"--size", "1080x1920"});
    // Success is status 0 with the summary on standard output; a fault is status 2 with the report
    // on standard error. The success line also proves that the scene was really looked at, which
    // the status alone would not.
    if (c.fault.empty()) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_NE(r.out.find("layout OK: 1 scene in 1 screen states, at 1 shape"), std::string::npos) << r.out;
    } else {
      EXPECT_EQ(r.status, 2) << r.out;
      EXPECT_NE(r.err.find("Case (first look) at 1080x1920: " + c.fault), std::string::npos) << r.err;
    }
  }
}

// Equal faults at several shapes are expected as one line listing those shapes, not as a line for
// each.
TEST(LayoutCheck, NamesEveryShapeAFaultShowsAt) {
  TempDir dir("layout");
  // Past both edges where the canvas keeps its reference width of 1080 (phones, however tall);
  // a tablet's or a desktop's wider canvas has room.
  WriteScene(dir, R"({"name": "Wide", "rect": {"anchors": [0.5, 0.5, 0.5, 0.5], "sizeDelta": [1400, 100]},
                      "components": [{"type": "Image"}]})");
  // No --size here, so the checker goes through its own list of shapes.
  RunResult r = CheckLayout(dir, dir.path / "content");
  EXPECT_EQ(r.status, 2);
  // 1400 on a canvas 1080 wide leaves 320 over, 160 on each side. The figure is the same for
  // 720x1280 and 1440x3200 because it is measured in canvas units, not in screen pixels.
  EXPECT_NE(r.err.find("Case (first look) at 720x1280, 1080x1920, 1080x2400, 1440x3200: Canvas/Wide: "
                       "reaches off the screen (left by 160 px, right by 160 px)"),
            std::string::npos)
      << r.err;
  // The sizes are looked for in the whole error text, so a fault of any kind reported at one of
  // these shapes fails the test.
  for (const char* roomy : {"1920x1080", "1536x2048", "2048x1536"})
    EXPECT_EQ(r.err.find(roomy), std::string::npos) << r.err;
}

// The bare component sets neither an allowance nor a reason, and both complaints must come from a
// single run: the checker may not stop at the first. This goes through --check-content, as it
// concerns the component's data and not where things lie.
TEST(LayoutCheck, AnExceptionMustSayWhatItAllowsAndWhy) {
  TempDir dir("layout");
  WriteScene(dir, R"({"name": "Badge", "rect": {}, "components": [{"type": "LayoutAllowance"}]})");
  RunResult r = GameProcess::Run(dir.path, {"--check-content", "--content", (dir.path / "content").string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("LayoutAllowance allows nothing"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("LayoutAllowance needs a \"reason\""), std::string::npos) << r.err;
}

// The rescue dialogs as they were overridden against the shared panel's old stretched anchors:
// a width of 0 that meant "as wide as the anchors" now means none.
TEST(LayoutCheck, FailsOnTheRescueDialogsZeroWidthOverride) {
  TempDir dir("layout");
  const fs::path content = dir.path / "content";
  // The test rewrites a scene, so it works on a copy; the whole folder is taken because the scene
  // is checked with the rest of the content around it.
  fs::copy(TestPaths::Content(), content, fs::copy_options::recursive);
  const fs::path game = content / "scenes" / "Game.json";
  std::string text = GameProcess::Slurp(game);
  // Whatever the rect the dialogs have now, the old one replaces it.
  const std::regex fixed(R"re("name": "(NoLivesDialog|NoTimeDialog)",(\s*)"rect": \{[^}]*\})re");
  // $1 and $2 put back the dialog's name and the spacing, so only the rect changes. Both dialogs
  // are replaced in this one call.
  const std::string broken =
      std::regex_replace(text, fixed, R"re("name": "$1",$2"rect": {"sizeDelta": [0, 960]})re");
  // regex_replace returns its input unchanged when nothing matches. Without this stop the checker
  // would run on the untouched scene and the failure would point at the wrong place.
  ASSERT_NE(broken, text) << "the dialogs' override is no longer where this test looks";
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the game process reads it.
  std::ofstream(game) << broken;
  RunResult r = CheckLayout(dir, content, {"--scene", "Game", "--size", "1080x1920"});
  EXPECT_EQ(r.status, 2);
  // Each dialog is looked for in a state of its own, "<name> open", where the small scenes above
  // had "first look".
  for (const char* dialog : {"NoLivesDialog", "NoTimeDialog"}) {
    const std::string at = std::string("Game (") + dialog + " open) at 1080x1920: Canvas/" + dialog;
    EXPECT_NE(r.err.find(at + ": the image is zero in size (0 x 960 px)"), std::string::npos) << r.err;
    // In a panel of no width, anchors at different fractions of the width fall on the same x. The
    // two buttons land on one spot and the later one takes the tap.
    EXPECT_NE(r.err.find(at + "/YesButton: is hidden under Canvas/" + dialog + "/NoButton"),
              std::string::npos)
        << r.err;
  }
}

}  // namespace
