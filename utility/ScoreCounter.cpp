/*
 * Counts fromValue up or down to toValue in a coroutine and writes each step to the text. Run
 * starts the routine, and ShowValue does the writing when a text is present.
 */
#include "utility/ScoreCounter.hpp"

#include <string>

#include "engine/content/Registry.hpp"
#include "engine/ui/Text.hpp"

namespace Swatfall::Utility {

void ScoreCounter::Start() {
  if (!textReference) textReference = Engine::Ref<Engine::Text>(GetComponent<Engine::Text>());
  // Shows the starting number now, because the routine writes the text only after its first step.
  ShowValue();
  if (runOnStart) Run();
}

void ScoreCounter::Run() { StartCoroutine(CounterRoutine()); }

Engine::Routine ScoreCounter::CounterRoutine() {
  co_await Engine::NextFrame();
  // From 0 to 3 in steps of 1 the text shows 1, 2 and 3, with a wait after each; equal values end
  // the routine without a change.
  while (fromValue != toValue) {
    fromValue += incrementValue;
    ShowValue();
    co_await Engine::Wait(delay);
  }
}

void ScoreCounter::ShowValue() {
  if (textReference) textReference->SetText(std::to_string(fromValue));
}

ENGINE_REGISTER(ScoreCounter) {
  type.Field("delay", &ScoreCounter::delay);
  type.Field("incrementValue", &ScoreCounter::incrementValue);
  type.Field("fromValue", &ScoreCounter::fromValue);
  type.Field("toValue", &ScoreCounter::toValue);
  type.Field("runOnStart", &ScoreCounter::runOnStart);
  type.Field("textReference", &ScoreCounter::textReference);
  type.Method("Run", &ScoreCounter::Run);
  type.Routine("CounterRoutine", &ScoreCounter::CounterRoutine);
}

}  // namespace Swatfall::Utility
