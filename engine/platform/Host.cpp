/*
 * Runs the frame loop of a native program, with the registered work called in the order it was
 * added before each frame. The other calls are fixed answers or do nothing.
 */
#include "engine/platform/Host.hpp"

// The program host; the page host is web/HostWeb.cpp.
#ifndef __EMSCRIPTEN__

#include <vector>

namespace Engine::Host {

namespace {
std::vector<std::function<void()>>& BeforeFrame() {
  static std::vector<std::function<void()>> work;
  return work;
}
}  // namespace

void RunFrames(std::function<bool()> frame) {
  // The test comes last, so at least one frame runs.
  do {
    for (const auto& work : BeforeFrame()) work();
  } while (frame());
}

void AddBeforeFrame(std::function<void()> work) { BeforeFrame().push_back(std::move(work)); }

void SetVisibilityHandlers(std::function<void()>, std::function<void()>) {}
void PersistFiles() {}
bool canQuit() { return true; }
bool hasThreads() { return true; }
void Leave() {}
bool OpenInNewTab(const std::string&) { return false; }

}  // namespace Engine::Host

#endif
