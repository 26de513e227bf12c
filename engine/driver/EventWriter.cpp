/*
 * Builds each trace line in full before locking, then writes and flushes it under the lock so that
 * lines from different threads cannot mix.
 */
#include "engine/driver/EventWriter.hpp"

#include <cmath>

#include "engine/core/Runtime.hpp"

namespace Engine {

void EventWriter::Write(std::string_view event, const Fields& fields) {
  Fields line;
  line["frame"] = runtime_.time().frameCount();
  // Microseconds are plenty, and keep the lines readable.
  line["time"] = std::round(runtime_.time().timeAsDouble() * 1e6) / 1e6;
  line["event"] = std::string(event);
  // A field named like a fixed key replaces that key's value.
  if (fields.is_object())
    for (auto it = fields.begin(); it != fields.end(); ++it) line[it.key()] = it.value();
  std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  std::lock_guard lock(mutex_);
  out_ << text << '\n';
  out_.flush();
}

}  // namespace Engine
