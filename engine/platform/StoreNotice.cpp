/*
 * Holds the first reason reported in a run until a display can show it. Report shows it at once if
 * a display is set; otherwise SetDisplay does so later, and `shown` keeps the two from repeating
 * it.
 */
#include "engine/platform/StoreNotice.hpp"

namespace Engine::StoreNotice {

namespace {
struct State {
  bool reported = false;
  bool shown = false;
  std::string message;
  Display display;
};
State& state() {
  static State s;
  return s;
}
}  // namespace

std::string MessageFor(const std::string& reason) { return "Your progress is not being saved\n" + reason; }

void Report(const std::string& reason) {
  State& s = state();
  if (s.reported) return;
  s.reported = true;
  s.message = MessageFor(reason);
  if (s.display) {
    s.shown = true;
    s.display(s.message);
  }
}

bool reported() { return state().reported; }

void SetDisplay(Display display) {
  State& s = state();
  s.display = std::move(display);
  if (s.display && s.reported && !s.shown) {
    s.shown = true;
    s.display(s.message);
  }
}

void ResetForTest() {
  State& s = state();
  // The display stays set, so the next report reaches it at once.
  s.reported = s.shown = false;
  s.message.clear();
}

}  // namespace Engine::StoreNotice
