/*
 * Keeps a counter and its "value/maxValue" label in step: a change sets the number first and then
 * rewrites the text, so scoreText must be set before any change.
 */
#include "game/play/TargetScore.hpp"

#include "engine/content/Registry.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

namespace Swatfall::Game {

void TargetScore::SetScoreText() {
  scoreText->SetText(std::to_string(value) + "/" + std::to_string(maxValue));
}

void TargetScore::IncrementValue() {
  ++value;
  SetScoreText();
}

// A new maximum leaves the count alone: with 2 counted, a max of 5 shows "2/5".
void TargetScore::SetMaxValue(int max) {
  maxValue = max;
  SetScoreText();
}

ENGINE_REGISTER(TargetScore) {
  type.Field("value", &TargetScore::value);
  type.Field("maxValue", &TargetScore::maxValue);
  type.Field("cover", &TargetScore::cover);
  type.Field("scoreText", &TargetScore::scoreText);
  type.Method("SetScoreText", &TargetScore::SetScoreText);
  type.Method("IncrementValue", &TargetScore::IncrementValue);
  type.Method("SetMaxValue", &TargetScore::SetMaxValue);
}

}  // namespace Swatfall::Game
