/*
 * Holds one booster's count and moves it between the preference store and the labels. Awake loads
 * the count, Update then follows whatever label A says, and DecreaseValue and ResetValue change
 * the count, the number label and the store together. The type selects which stored count is read
 * and written, so it must be set before Awake.
 */
#include "game/ui/Booster.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "engine/content/Registry.hpp"
#include "engine/core/GameObjectCore.hpp"
#include "engine/platform/Log.hpp"
#include "engine/ui/Text.hpp"
#include "utility/DataManager.hpp"

namespace Swatfall::Game {

using Utility::DataManager;

void Booster::Awake() {
  value = LoadValue();
  if (value == -1) ResetValue();
  RefreshNumberText();
  if (!A)
    Engine::Log::Warning("Booster \"" + gameObject().Path() + "\" has no label A to read its count from");
}

void Booster::Update() {
  if (!A) return;
  const std::string& text = A->text();
  int parsed = 0;
  if (ParseCount(text, &parsed)) {
    // A label showing "-4" gives 0; the label itself is not rewritten.
    value = std::clamp(parsed, 0, DataManager::kMaxBoosterCount);
    // Forgotten once a good count is read, so the same bad text is reported again if it comes
    // back.
    lastBadText_.clear();
    return;
  }
  // Once per bad text, not once per frame.
  if (text == lastBadText_) return;
  lastBadText_ = text;
  Engine::Log::Error("Booster \"" + gameObject().Path() + "\": label A shows \"" + text +
                     "\", which is not a whole number; the count stays " + std::to_string(value));
}

int Booster::LoadValue() const {
  switch (type) {
    case Type::TIME_PAUSE:
      return DataManager::GetTimePauseCount();
    case Type::LIVES_INCREMENT:
      return DataManager::GetLivesIncrementCount();
    case Type::BANG_TARGETS:
      return DataManager::GetTargetsBangCount();
  }
  return 0;
}

// A type outside the enumeration matches no case and stores nothing.
void Booster::SaveValue() const {
  switch (type) {
    case Type::TIME_PAUSE:
      DataManager::SaveTimePauseCount(value);
      break;
    case Type::LIVES_INCREMENT:
      DataManager::SaveLivesIncrementCount(value);
      break;
    case Type::BANG_TARGETS:
      DataManager::SaveTargetsBangCount(value);
      break;
  }
}

void Booster::ResetValue() {
  value = kDefaultValue;
  SaveValue();
  RefreshNumberText();
}

void Booster::DecreaseValue() {
  if (value <= 0) return;
  value -= 1;
  // Where number and A are one label, the text has to change along with value, or the next Update
  // would read the old count back.
  RefreshNumberText();
  SaveValue();
}

void Booster::RefreshNumberText() {
  if (number) number->SetText(std::to_string(value));
}

bool Booster::ParseCount(const std::string& text, int* out) {
  // std::isspace is undefined for negative values other than EOF, which a plain char can hold for
  // non-ASCII bytes; hence the cast.
  auto isSpace = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  size_t begin = 0, end = text.size();
  while (begin < end && isSpace(text[begin])) ++begin;
  while (end > begin && isSpace(text[end - 1])) --end;
  // from_chars takes a '-' but not a '+'.
  if (begin < end && text[begin] == '+') {
    ++begin;
    // Without this test "+-5" would reach from_chars as "-5" and pass.
    if (begin < end && (text[begin] == '-' || text[begin] == '+')) return false;
  }
  // Catches an empty text, one of white space only and a lone "+".
  if (begin == end) return false;
  const char* first = text.data() + begin;
  const char* last = text.data() + end;
  int v = 0;
  auto [ptr, ec] = std::from_chars(first, last, v);
  // The error code covers text with no number and values too large for an int, such as
  // "2147483648"; the pointer test refuses leftovers, as in "12x".
  if (ec != std::errc() || ptr != last) return false;
  *out = v;
  return true;
}

ENGINE_REGISTER(Booster) {
  Engine::RegisterEnum<Booster::Type>("Booster.Type",
                                      {{"TIME_PAUSE", 0}, {"LIVES_INCREMENT", 1}, {"BANG_TARGETS", 2}});
  type.Field("number", &Booster::number);
  type.Field("type", &Booster::type);
  // A second key for the same member as "type".
  type.Field("boosterType", &Booster::type);
  type.Field("value", &Booster::value);
  type.Field("references", &Booster::references);
  type.Field("A", &Booster::A);
  type.Method("ResetValue", &Booster::ResetValue);
  type.Method("DecreaseValue", &Booster::DecreaseValue);
}

}  // namespace Swatfall::Game
