/*
 * Keeps two flags for the run: a report is logged and sets one, and the first TakeMessage after it
 * sets the other, so later calls return an empty string until Reset clears both.
 */
#include "engine/platform/SaveTrouble.hpp"

#include "engine/platform/Log.hpp"

namespace Engine::SaveTrouble {

namespace {
struct State {
  bool reported = false;
  bool told = false;
};
State& Get() {
  static State state;
  return state;
}
}  // namespace

void Report(const std::string& why) {
  Log::Error(why);
  Get().reported = true;
}

bool reported() { return Get().reported; }

std::string TakeMessage() {
  State& s = Get();
  // Asking before a report leaves `told` unset, so the message is not used up.
  if (!s.reported || s.told) return {};
  s.told = true;
  return MessageText();
}

std::string MessageText() {
#ifdef __EMSCRIPTEN__
  return "Progress cannot be kept in this browser:\nplay on, but wins will not be saved.";
#else
  return "Progress cannot be saved on this device:\nplay on, but wins will not be kept.";
#endif
}

void Reset() { Get() = State{}; }

}  // namespace Engine::SaveTrouble
