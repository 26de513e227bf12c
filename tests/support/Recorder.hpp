/*
 * Gives tests two components that append to one journal in the order the engine calls them, so a
 * test can compare the whole sequence.
 */
#pragma once
// Test components that record their lifecycle calls into one shared journal.
#include <string>
#include <vector>

#include "engine/content/Registry.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Runtime.hpp"

namespace EngineTest {

// One vector serves the whole test program and is not emptied here, so a test that compares its
// full content has to clear it first.
inline std::vector<std::string>& Journal() {
  static std::vector<std::string> j;
  return j;
}

class Recorder : public Engine::Component {
 public:
  std::string label = "r";
  int counter = 0;
  Engine::Ref<Engine::GameObject> other;
  Engine::EventList onPoke;

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void Poke() {
    ++counter;
    Note("Poke");
  }
  // The argument becomes part of the entry: Add(3) on label "r" writes "r.Add3".
  void Add(int n) {
    counter += n;
    Note("Add" + std::to_string(n));
  }
  void Note(const std::string& what) { Journal().push_back(label + "." + what); }
};

// Records only Update, so per-frame order can be read without noise.
class Ticker : public Engine::Component {
 public:
  std::string label = "t";
  int ticks = 0;
  void Update() override {
    ++ticks;
    Journal().push_back(label + ".Update");
  }
  // Counts without writing to the journal, so ticks can exceed the number of Update entries.
  void Tick() { ++ticks; }
};

}  // namespace EngineTest
