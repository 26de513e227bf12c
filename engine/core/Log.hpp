#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Info, Warning, Error };

/// "info", "warning" or "error" (any case); nullopt for anything else.
std::optional<LogLevel> ParseLogLevel(std::string_view text);
/// The lower-case name used on stderr and in trace output.
std::string_view LogLevelName(LogLevel level);

using LogSink = std::function<void(LogLevel, std::string_view)>;

/// The process-wide log. Every message is delivered as one line: line breaks inside it become
/// single spaces and trailing ones are dropped. Safe to call from any thread; sinks are called
/// one message at a time, in the order they were added, and may log or remove sinks themselves.
class Log {
 public:
  Log() = delete;

  static void Info(std::string_view message) { Write(LogLevel::Info, message); }
  static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  static void Error(std::string_view message) { Write(LogLevel::Error, message); }
  static void Write(LogLevel level, std::string_view message);

  /// Adds a sink that sees every message from now on; returns its id for RemoveSink.
  static int AddSink(LogSink sink);
  /// Unknown ids are ignored. Once this returns, the sink is not running and will not be called.
  static void RemoveSink(int id);

  /// The built-in stderr sink prints "[level] message" for levels at or above this one (Info by
  /// default).
  static void SetStderrLevel(LogLevel level);
  static LogLevel stderrLevel();
  static void SetStderrEnabled(bool enabled);
  static bool stderrEnabled();
};

struct LogEntry {
  LogLevel level;
  std::string message;
};

/// Records every message logged while it is alive (for tests). Read it on the thread that logs.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& entries() const { return entries_; }
  /// True if a message of this level contains `text`.
  bool Contains(LogLevel level, std::string_view text) const { return Count(level, text) > 0; }
  /// Number of messages of this level that contain `text`.
  int Count(LogLevel level, std::string_view text) const;
  void Clear() { entries_.clear(); }

 private:
  std::vector<LogEntry> entries_;
  int sinkId_;
};

}  // namespace Engine
