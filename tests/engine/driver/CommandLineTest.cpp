// The swatfall command line: defaults, each option's checks, and options added by game code.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/driver/CommandLine.hpp"
#include "engine/platform/Application.hpp"

namespace {

using Engine::CommandLine;
using Engine::OptionSpec;
using Engine::ParseCommandLine;

// Parses command lines in memory and checks both the resulting options and the text printed on the
// way. Parse puts the program name in front, gives the parser two string streams and returns its
// CommandLine with both texts in a Parsed. A good line has to yield options, which the tests
// confirm before they read them. A refused line has to yield none, exit status 2 and a single line
// of error text, which the parameterized suite checks for a table of arguments. The last test
// passes option specs of its own, the way game code does.
struct Parsed {
  CommandLine cl;
  std::string out, err;
};

// The list is taken by value because the program name is inserted into it; callers pass only what
// follows that name. The streams end with this function, so their texts are copied into the result
// once the parser has returned.
Parsed Parse(std::vector<std::string> args, const std::vector<OptionSpec>& extra = {}) {
  args.insert(args.begin(), "swatfall");
  std::ostringstream out, err;
  Parsed p{ParseCommandLine(args, extra, out, err), "", ""};
  p.out = out.str();
  p.err = err.str();
  return p;
}

TEST(CommandLine, DefaultsAreAWindowedRunOfMainAtTheReferenceSize) {
  // Only --data-dir is given, so the other values checked below are defaults.
  Parsed p = Parse({"--data-dir", "/tmp/x"});
  ASSERT_TRUE(p.cl.options) << p.err;
  const Engine::AppOptions& o = *p.cl.options;
  EXPECT_FALSE(o.headless);
  EXPECT_EQ(o.scene, "Main");
  EXPECT_EQ(o.width, 1080);
  EXPECT_EQ(o.height, 1920);
  EXPECT_DOUBLE_EQ(o.frameTime, 1.0 / 60.0);
  EXPECT_FALSE(o.seed);
  EXPECT_EQ(o.frames, 0);
  EXPECT_EQ(o.logLevel, Engine::LogLevel::Info);
  // The default content path is checked for being an existing folder, not for its text, so it has
  // to hold on the machine that runs the test.
  EXPECT_TRUE(std::filesystem::is_directory(o.content)) << o.content;
}

TEST(CommandLine, ReadsEveryOption) {
  Parsed p =
      Parse({"--headless", "--scene", "Levels", "--content", "/c", "--data-dir", "/d", "--seed", "4294967295",
             "--frame-time", "0.02", "--size", "540x960", "--log-level", "WARNING", "--screenshot", "s.png"});
  ASSERT_TRUE(p.cl.options) << p.err;
  const Engine::AppOptions& o = *p.cl.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.scene, "Levels");
  EXPECT_EQ(o.content, "/c");
  EXPECT_EQ(o.dataDir, "/d");
  // 4294967295 is 2^32 - 1, the largest seed accepted; the SeedTooLarge case passes one more and
  // is refused.
  EXPECT_EQ(o.seed, 4294967295u);
  EXPECT_DOUBLE_EQ(o.frameTime, 0.02);
  EXPECT_EQ(o.width, 540);
  EXPECT_EQ(o.height, 960);
  // The argument was written in capitals, so level names have to match whatever their case.
  EXPECT_EQ(o.logLevel, Engine::LogLevel::Warning);
  EXPECT_EQ(o.frames, 60);  // a screenshot without --frames waits 60 frames
}

TEST(CommandLine, HelpAndVersionEndTheRunWithStatusZero) {
  Parsed v = Parse({"--version"});
  EXPECT_FALSE(v.cl.options);
  EXPECT_EQ(v.cl.exitStatus, 0);
  EXPECT_EQ(v.out, "swatfall " + Engine::Application::version() + "\n");
  Parsed h = Parse({"--help"});
  EXPECT_EQ(h.cl.exitStatus, 0);
  EXPECT_NE(h.out.find("--check-content"), std::string::npos);
}

// The name becomes the last part of the test's name, so it has to be unique in the table and made
// of letters, digits or underscores. The arguments leave out the program name, and the message is
// any part of the expected error line.
struct BadArgs {
  const char* name;
  std::vector<std::string> args;
  const char* message;
};

class CommandLineUsage : public testing::TestWithParam<BadArgs> {};

TEST_P(CommandLineUsage, ExitsTwoWithOneLineSayingWhy) {
  Parsed p = Parse(GetParam().args);
  EXPECT_FALSE(p.cl.options);
  EXPECT_EQ(p.cl.exitStatus, 2);
  // A reverse search starting at position 0 can match only there, so this tests for a prefix.
  EXPECT_EQ(p.err.rfind("swatfall: ", 0), 0u) << p.err;
  EXPECT_EQ(std::count(p.err.begin(), p.err.end(), '\n'), 1) << p.err;
  EXPECT_NE(p.err.find(GetParam().message), std::string::npos) << p.err;
}

// FramesBeyondADay is about a product: 400000 frames of 0.25 s are 100000 s, over the 86400 s of a
// day, while at the default 1/60 s the same count would be under two hours.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineUsage,
    testing::Values(
        BadArgs{"UnknownOption", {"--fly"}, "--fly"}, BadArgs{"StrayArgument", {"Main"}, "Main"},
        BadArgs{"SizeWithoutHeight", {"--size", "100x"}, "--size: expected WxH"},
        BadArgs{"SizeZero", {"--size", "0x100"}, "--size"},
        BadArgs{"SizeTooLarge", {"--size", "20000x100"}, "--size"},
        BadArgs{"SizeSigned", {"--size", "+5x100"}, "--size"},
        BadArgs{"SizeWords", {"--size", "big"}, "--size"},
        BadArgs{"FrameTimeZero", {"--frame-time", "0"}, "--frame-time"},
        BadArgs{"FrameTimeText", {"--frame-time", "fast"}, "--frame-time"},
        BadArgs{"SeedNegative", {"--seed", "-1"}, "--seed"},
        BadArgs{"SeedTooLarge", {"--seed", "4294967296"}, "--seed"},
        BadArgs{"LogLevel", {"--log-level", "loud"}, "--log-level: expected info, warning or error"},
        BadArgs{"FramesZero", {"--frames", "0"}, "--frames"},
        BadArgs{"ScriptWithScreenshot", {"--script", "a.json", "--screenshot", "b.png"}, "--script"},
        // An empty path would mean the default folder; NaN passes every range check.
        BadArgs{"EmptyDataDir", {"--data-dir", ""}, "--data-dir: expected a path, got an empty text"},
        BadArgs{"EmptyContent", {"--content", ""}, "--content: expected a path"},
        BadArgs{"EmptyScript", {"--script", ""}, "--script: expected a path"},
        BadArgs{"FrameTimeNaN", {"--frame-time", "nan"}, "--frame-time"},
        BadArgs{"FramesBeyondADay",
                {"--headless", "--frame-time", "0.25", "--frames", "400000"},
                "--frames: 400000 frames are more than a day of game time"}),
    [](const testing::TestParamInfo<BadArgs>& i) { return i.param.name; });

TEST(CommandLine, GameCodeAddsOptionsOfEachKind) {
  std::vector<OptionSpec> extra{{"level", OptionSpec::Kind::Int, "Level to start"},
                                {"bot", OptionSpec::Kind::Flag, "Let the bot play"},
                                {"reaction", OptionSpec::Kind::Float, "Bot reaction seconds"},
                                {"mistakes", OptionSpec::Kind::Float, "Bot miss rate"}};
  Parsed p = Parse({"--level", "12", "--bot", "--reaction", "0.25"}, extra);
  ASSERT_TRUE(p.cl.options) << p.err;
  // Values of added options are handed out as text, even for the Int kind, so the caller converts
  // them.
  EXPECT_EQ(p.cl.options->Get("level"), "12");
  EXPECT_TRUE(p.cl.options->Has("bot"));
  EXPECT_EQ(p.cl.options->Get("reaction"), "0.25");
  EXPECT_FALSE(p.cl.options->Has("mistakes"));
  EXPECT_EQ(p.cl.options->Get("mistakes", "0"), "0");

  // The first element spells out its type because the type of the whole list is deduced from it.
  // In each entry args[0] is the option, which the error has to name, and args[1] its value.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--level", "twelve"}, {"--reaction", "nan"}, {"--mistakes", "inf"}}) {
    Parsed bad = Parse(args, extra);
    EXPECT_EQ(bad.cl.exitStatus, 2) << args[1];
    EXPECT_NE(bad.err.find(args[0]), std::string::npos) << bad.err;
  }
}

}  // namespace
