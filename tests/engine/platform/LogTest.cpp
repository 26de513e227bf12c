/*
 * Checks the path of a message from the logging calls through line cleaning to the sinks, the
 * stderr printer and LogCapture, and the parsing of level names. Sinks and stderr settings are
 * shared by the whole process, so each test removes the sinks it adds and puts the settings back.
 * LogCapture collects messages for as long as it lives, which is why tests place it in a scope.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Log.hpp"

namespace Engine {
namespace {

// One delivered message. The text is copied because a sink gets only a string_view, which need not
// outlive the call.
struct Received {
  LogLevel level;
  std::string message;
};

TEST(LogTest, SinksSeeEveryMessageWithItsLevelInOrder) {
  std::vector<Received> first, second;
  const int a = Log::AddSink([&](LogLevel l, std::string_view m) { first.push_back({l, std::string(m)}); });
  const int b = Log::AddSink([&](LogLevel l, std::string_view m) { second.push_back({l, std::string(m)}); });
  Log::Info("one");
  Log::Warning("two");
  Log::Error("three");
  Log::Write(LogLevel::Warning, "four");
  Log::RemoveSink(a);
  Log::Info("after");
  Log::RemoveSink(b);
  Log::RemoveSink(b);  // unknown ids are ignored

  ASSERT_EQ(first.size(), 4u);
  EXPECT_EQ(first[0].level, LogLevel::Info);
  EXPECT_EQ(first[1].level, LogLevel::Warning);
  EXPECT_EQ(first[2].level, LogLevel::Error);
  EXPECT_EQ(first[3].message, "four");
  // The second sink stays one message longer than the first: four messages while both listen, then
  // "after" alone.
  ASSERT_EQ(second.size(), 5u);
  EXPECT_EQ(second[4].message, "after");
}

// A run of line breaks inside a message becomes one space, and breaks at either end are dropped.
// An empty message is still delivered as one entry.
TEST(LogTest, MessagesAreDeliveredAsOneLine) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"plain", "plain"}, {"a\nb", "a b"},        {"a\r\n\r\nb", "a b"},
      {"ends\n", "ends"}, {"\nstarts", "starts"}, {"x\ry\nz", "x y z"},
      {"", ""},
  };
  for (const auto& c : cases) {
    LogCapture capture;
    Log::Info(c.in);
    ASSERT_EQ(capture.entries().size(), 1u);
    EXPECT_EQ(capture.entries()[0].message, c.out) << "input: " << testing::PrintToString(c.in);
  }
}

TEST(LogTest, SinksMayLogAndRemoveSinksWhileRunning) {
  int laterCalls = 0;
  int later = 0;
  int selfCalls = 0;
  int self = 0;
  LogCapture capture;
  // "outer" enters this sink, which logs "inner" and so enters itself again. The nested call
  // removes both sinks, and the outer call then repeats the removals with ids that are already
  // gone.
  self = Log::AddSink([&](LogLevel, std::string_view m) {
    ++selfCalls;
    if (m == "outer") Log::Info("inner");  // re-entrant logging must not deadlock
    Log::RemoveSink(later);                // a sink removed mid-pass is not called any more
    Log::RemoveSink(self);
  });
  // Registered after the sink that removes it, so it would still be waiting for its turn in the
  // pass for "outer".
  later = Log::AddSink([&](LogLevel, std::string_view) { ++laterCalls; });
  Log::Info("outer");
  Log::Info("again");

  EXPECT_EQ(selfCalls, 2);  // "outer" and the nested "inner", then gone
  EXPECT_EQ(laterCalls, 0);
  EXPECT_EQ(capture.Count(LogLevel::Info, "inner"), 1);
  EXPECT_EQ(capture.Count(LogLevel::Info, "again"), 1);
}

TEST(LogTest, StderrSinkPrintsLevelsAtOrAboveItsThreshold) {
  // Both settings are global, so the old values are kept here and put back at the end for the
  // tests that follow.
  const LogLevel oldLevel = Log::stderrLevel();
  const bool oldEnabled = Log::stderrEnabled();
  const struct {
    LogLevel threshold;
    bool enabled;
    const char* expected;
  } cases[] = {
      {LogLevel::Info, true, "[info] i\n[warning] w\n[error] e\n"},
      {LogLevel::Warning, true, "[warning] w\n[error] e\n"},
      {LogLevel::Error, true, "[error] e\n"},
      {LogLevel::Info, false, ""},
  };
  for (const auto& c : cases) {
    Log::SetStderrLevel(c.threshold);
    Log::SetStderrEnabled(c.enabled);
    testing::internal::CaptureStderr();
    Log::Info("i");
    Log::Warning("w");
    Log::Error("e");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.expected);
  }
  Log::SetStderrLevel(oldLevel);
  Log::SetStderrEnabled(oldEnabled);
}

TEST(LogCaptureTest, MatchesSubstringsPerLevelAndStopsWhenDestroyed) {
  std::vector<LogEntry> kept;
  {
    LogCapture capture;
    Log::Warning("file a.json: bad value");
    Log::Warning("file b.json: bad value");
    Log::Error("file a.json: missing");
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "a.json"));
    EXPECT_FALSE(capture.Contains(LogLevel::Info, "a.json"));
    EXPECT_EQ(capture.Count(LogLevel::Warning, "bad value"), 2);
    EXPECT_EQ(capture.Count(LogLevel::Error, "bad value"), 0);
    // The empty string is part of every message, so this counts all errors.
    EXPECT_EQ(capture.Count(LogLevel::Error, ""), 1);
    // The entries are copied out because the capture is destroyed at the end of this scope.
    kept = capture.entries();
  }
  LogCapture later;
  Log::Info("only this");
  ASSERT_EQ(later.entries().size(), 1u);
  EXPECT_EQ(kept.size(), 3u);
}

TEST(LogTest, ParseLogLevel) {
  EXPECT_EQ(ParseLogLevel("info"), LogLevel::Info);
  EXPECT_EQ(ParseLogLevel("warning"), LogLevel::Warning);
  EXPECT_EQ(ParseLogLevel("ERROR"), LogLevel::Error);
  // Only whole names count: a shortened name, a longer one or a leading space gives no level.
  for (const char* bad : {"", "warn", "infos", "debug", " info"}) {
    EXPECT_EQ(ParseLogLevel(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace Engine
