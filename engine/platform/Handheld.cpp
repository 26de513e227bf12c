/*
 * Plays a short rumble on the first SDL haptic device, counts each request and tells the
 * registered observers. All of it works on one static state, created on first use, whose device
 * pointer is null until InitHaptics succeeds. Counting and notifying do not depend on the device.
 */
#include "engine/platform/Handheld.hpp"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/platform/Log.hpp"

namespace Engine {

namespace {

constexpr float kRumbleStrength = 0.75f;

struct Observer {
  int id;
  std::function<void()> call;
};

struct HandheldState {
  SDL_Haptic* haptic = nullptr;
  int count = 0;
  std::vector<Observer> observers;
  int nextId = 1;
};

HandheldState& State() {
  static HandheldState state;
  return state;
}

void NotifyObservers() {
  // Observers may add or remove entries while being called, so the loop walks a copy of the ids
  // and looks each one up again. With ids 1, 2 and 3, if 1 removes 2, then 2 is skipped and 3
  // still runs; one added meanwhile waits for the next vibration.
  std::vector<int> ids;
  for (const Observer& o : State().observers) ids.push_back(o.id);
  for (int id : ids) {
    auto& list = State().observers;
    auto it = std::find_if(list.begin(), list.end(), [id](const Observer& o) { return o.id == id; });
    if (it == list.end()) continue;
    auto call = it->call;  // the observer may remove itself
    call();
  }
}

}  // namespace

bool Handheld::InitHaptics() {
  HandheldState& state = State();
  if (state.haptic) return true;
  if (SDL_WasInit(SDL_INIT_HAPTIC) == 0 || SDL_NumHaptics() <= 0) return false;
  SDL_Haptic* haptic = SDL_HapticOpen(0);
  if (!haptic) {
    Log::Warning(std::string("Handheld: cannot open haptic device 0: ") + SDL_GetError());
    return false;
  }
  if (SDL_HapticRumbleInit(haptic) != 0) {
    Log::Warning(std::string("Handheld: haptic device 0 cannot rumble: ") + SDL_GetError());
    SDL_HapticClose(haptic);
    return false;
  }
  // Stored only after rumble setup succeeded, so a non-null pointer means the device is ready for
  // Vibrate.
  state.haptic = haptic;
  return true;
}

void Handheld::ShutdownHaptics() {
  HandheldState& state = State();
  if (state.haptic) SDL_HapticClose(state.haptic);
  // Null makes a repeated shutdown harmless and lets InitHaptics open the device again.
  state.haptic = nullptr;
}

bool Handheld::hasHaptics() { return State().haptic != nullptr; }

void Handheld::Vibrate() {
  HandheldState& state = State();
  if (state.haptic) SDL_HapticRumblePlay(state.haptic, kRumbleStrength, kRumbleMilliseconds);
  ++state.count;
  NotifyObservers();
}

int Handheld::vibrationCount() { return State().count; }

int Handheld::AddVibrationObserver(std::function<void()> observer) {
  const int id = State().nextId++;
  State().observers.push_back({id, std::move(observer)});
  return id;
}

void Handheld::RemoveVibrationObserver(int id) {
  std::erase_if(State().observers, [id](const Observer& o) { return o.id == id; });
}

}  // namespace Engine
