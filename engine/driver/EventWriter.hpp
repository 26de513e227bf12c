#pragma once
// The trace of a scripted run: one JSON object a line on an output stream, each starting with
// the frame count, the game time and the event name, so a reader can follow the run in order.
#include <mutex>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string_view>

namespace Engine {

class Runtime;

class EventWriter {
 public:
  using Fields = nlohmann::ordered_json;

  EventWriter(std::ostream& out, const Runtime& runtime) : out_(out), runtime_(runtime) {}
  EventWriter(const EventWriter&) = delete;
  EventWriter& operator=(const EventWriter&) = delete;

  /// Writes {"frame", "time", "event", ...fields} as one line and flushes it. `fields` must be an
  /// object (or null); its keys follow the three fixed ones. Any thread (log lines may come from
  /// other threads); bytes that are not UTF-8 are replaced rather than refused.
  void Write(std::string_view event, const Fields& fields = nullptr);

 private:
  std::ostream& out_;
  const Runtime& runtime_;
  std::mutex mutex_;
};

}  // namespace Engine
