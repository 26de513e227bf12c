/*
 * Registers the fields and methods of two test components under text names, which is how scene
 * files set and call them.
 */
#include "support/Recorder.hpp"

namespace EngineTest {

ENGINE_REGISTER(Recorder) {
  type.Field("label", &Recorder::label);
  type.Field("counter", &Recorder::counter);
  type.Field("other", &Recorder::other);
  type.Field("onPoke", &Recorder::onPoke);
  type.Method("Poke", &Recorder::Poke);
  type.Method("Add", &Recorder::Add);
}

ENGINE_REGISTER(Ticker) {
  type.Field("label", &Ticker::label);
  type.Method("Tick", &Ticker::Tick);
}

}  // namespace EngineTest
