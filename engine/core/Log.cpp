#include "engine/core/Log.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <utility>

namespace Engine {

namespace {

struct SinkEntry {
  int id;
  LogSink sink;
};

struct LogState {
  // Recursive so that a sink may log or remove sinks from inside its call.
  std::recursive_mutex mutex;
  std::vector<SinkEntry> sinks;
  int nextId = 1;
  std::atomic<LogLevel> stderrLevel{LogLevel::Info};
  std::atomic<bool> stderrEnabled{true};
};

LogState& State() {
  static LogState state;
  return state;
}

bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

// Runs of line breaks become one space; trailing ones are dropped.
std::string OneLine(std::string_view message) {
  std::string line;
  line.reserve(message.size());
  bool pendingBreak = false;
  for (char c : message) {
    if (IsLineBreak(c)) {
      pendingBreak = true;
      continue;
    }
    if (pendingBreak && !line.empty()) line += ' ';
    pendingBreak = false;
    line += c;
  }
  return line;
}

void WriteStderr(LogLevel level, std::string_view line) {
  std::string text = "[";
  text += LogLevelName(level);
  text += "] ";
  text += line;
  text += '\n';
  std::fwrite(text.data(), 1, text.size(), stderr);
}

char ToLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ToLower(x) == ToLower(y); });
}

}  // namespace

std::optional<LogLevel> ParseLogLevel(std::string_view text) {
  for (LogLevel level : {LogLevel::Info, LogLevel::Warning, LogLevel::Error}) {
    if (EqualsIgnoreCase(text, LogLevelName(level))) return level;
  }
  return std::nullopt;
}

std::string_view LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "unknown";
}

void Log::Write(LogLevel level, std::string_view message) {
  const std::string line = OneLine(message);
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  if (state.stderrEnabled && level >= state.stderrLevel) WriteStderr(level, line);

  // Walk a snapshot of ids and look each one up again, so a sink removed by an earlier sink in
  // this same pass is not called, and one added is not called until the next message.
  std::vector<int> ids;
  ids.reserve(state.sinks.size());
  for (const SinkEntry& entry : state.sinks) ids.push_back(entry.id);
  for (int id : ids) {
    auto it =
        std::find_if(state.sinks.begin(), state.sinks.end(), [id](const SinkEntry& e) { return e.id == id; });
    if (it == state.sinks.end()) continue;
    LogSink sink = it->sink;  // a copy: the sink may remove itself while running
    sink(level, line);
  }
}

int Log::AddSink(LogSink sink) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  const int id = state.nextId++;
  state.sinks.push_back({id, std::move(sink)});
  return id;
}

void Log::RemoveSink(int id) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  std::erase_if(state.sinks, [id](const SinkEntry& e) { return e.id == id; });
}

void Log::SetStderrLevel(LogLevel level) { State().stderrLevel = level; }
LogLevel Log::stderrLevel() { return State().stderrLevel; }
void Log::SetStderrEnabled(bool enabled) { State().stderrEnabled = enabled; }
bool Log::stderrEnabled() { return State().stderrEnabled; }

LogCapture::LogCapture()
    : sinkId_(Log::AddSink([this](LogLevel level, std::string_view message) {
        entries_.push_back({level, std::string(message)});
      })) {}

LogCapture::~LogCapture() { Log::RemoveSink(sinkId_); }

int LogCapture::Count(LogLevel level, std::string_view text) const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
    return e.level == level && e.message.find(text) != std::string::npos;
  }));
}

}  // namespace Engine
