/*
 * Stateless helpers for turning numbers and star ratings into text or back, reversing strings,
 * showing star ratings and finding tagged objects. Both SetStarsRating overloads first turn the
 * rating into a count through LevelStarsNumberEnumToIntNumber, then light each star whose position
 * the count reaches. Parsing and rating lookups report bad input through a default value instead
 * of an exception.
 */
#include "utility/CommonUtil.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/core/GameObjectCore.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/Image.hpp"
#include "utility/Unicode.hpp"

namespace Swatfall::Utility {

namespace {

// The order of the arguments matters: the high surrogate comes first.
bool IsSurrogatePair(char16_t high, char16_t low) {
  return high >= 0xD800 && high <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF;
}

// The white space an integer parse skips: tab to carriage return, and space.
bool IsParseSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

using StarsNumber = LevelsManager::Level::StarsNumber;

// Switches the "StarOn" child and leaves the slot itself as it is.
void SetStarOn(Engine::Transform& slot, bool on) {
  Engine::Transform* star = slot.Find("StarOn");
  if (!star)
    throw std::runtime_error("SetStarsRating: \"" + slot.gameObject().Path() + "\" has no child \"StarOn\"");
  star->gameObject().SetActive(on);
}

}  // namespace

// Pads a single digit to two characters: 7 gives "07", while 10 stays "10".
std::string CommonUtil::IntToString(int value) {
  std::string text = value < 10 ? "0" : "";
  text += std::to_string(value);
  return text;
}

int CommonUtil::TrueFalseBoolToZeroOne(bool value) { return value ? 1 : 0; }

// Only the exact text "0" is false; "00" and "false" both count as true.
bool CommonUtil::ZeroOneToTrueFalseBool(const std::string& value) { return value != "0"; }

int CommonUtil::AddClamped(int value, int add, int least, int most) {
  // The sum is formed in 64 bits, so 2147483647 + 1 with `most` 100 gives 100 instead of
  // overflowing.
  const long long sum = static_cast<long long>(value) + add;
  return static_cast<int>(sum < least ? least : sum > most ? most : sum);
}

// Surrounding white space and one sign are accepted, so " +42 " gives 42. Bad text such as "4 2"
// and out-of-range numbers give 0, which a caller can't tell from a real "0".
int CommonUtil::StringToInt(std::string_view text) {
  size_t i = 0, end = text.size();
  while (i < end && IsParseSpace(text[i])) ++i;
  while (end > i && IsParseSpace(text[end - 1])) --end;
  bool negative = false;
  if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == end) return 0;
  long long value = 0;  // magnitude; stops before it can overflow
  for (; i < end; ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    value = value * 10 + (text[i] - '0');
    // Allows one more than the largest int because "-2147483648" is valid. The same digits without
    // the minus are turned into 0 at the end.
    if (value > 2147483648LL) return 0;
  }
  if (negative) return static_cast<int>(-value);
  return value > 2147483647LL ? 0 : static_cast<int>(value);
}

int CommonUtil::LevelStarsNumberEnumToIntNumber(StarsNumber starsNumber) {
  switch (starsNumber) {
    case StarsNumber::ZERO:
      return 0;
    case StarsNumber::ONE:
      return 1;
    case StarsNumber::TWO:
      return 2;
    case StarsNumber::THREE:
      return 3;
  }
  // Reached only by a value outside the enumeration.
  return -1;
}

StarsNumber CommonUtil::IntNumberToLevelStarsNumberEnum(int starsNumber) {
  switch (starsNumber) {
    case 1:
      return StarsNumber::ONE;
    case 2:
      return StarsNumber::TWO;
    case 3:
      return StarsNumber::THREE;
    default:
      return StarsNumber::ZERO;
  }
}

// Compares exact text without trimming or parsing, so "02" gives ZERO, although StringToInt would
// read it as 2.
StarsNumber CommonUtil::IntNumberToLevelStarsNumberEnum(const std::string& starsNumber) {
  if (starsNumber == "1") return StarsNumber::ONE;
  if (starsNumber == "2") return StarsNumber::TWO;
  if (starsNumber == "3") return StarsNumber::THREE;
  return StarsNumber::ZERO;
}

// Reverses single code units, which leaves surrogate pairs in the wrong order. Base64 uses this
// form; the UTF-8 overload repairs the pairs afterwards.
std::u16string CommonUtil::ReverseString(std::u16string_view s) {
  return std::u16string(s.rbegin(), s.rend());
}

std::string CommonUtil::ReverseString(const std::string& s) {
  std::u16string units = ReverseString(Unicode::Utf8ToUtf16(s));
  // Put each reversed pair (now low, high) back in order so the character survives.
  for (std::size_t i = 0; i + 1 < units.size(); ++i) {
    // The arguments are swapped on purpose, since a reversed pair has its low half first.
    if (IsSurrogatePair(units[i + 1], units[i])) {
      std::swap(units[i], units[i + 1]);
      // Steps past the repaired pair, so its second unit isn't tested again with the one after it.
      ++i;
    }
  }
  return Unicode::Utf16ToUtf8(units);
}

void CommonUtil::SetStarsRating(StarsNumber starsNumber, Engine::Transform* starOne,
                                Engine::Transform* starTwo, Engine::Transform* starThree) {
  // One missing slot leaves all three unchanged, so no partial rating is shown.
  if (!starOne || !starTwo || !starThree) return;
  const int n = LevelStarsNumberEnumToIntNumber(starsNumber);
  // Stars light up cumulatively: TWO gives n = 2, which turns on the first and second and turns
  // off the third.
  SetStarOn(*starOne, n > 0);
  SetStarOn(*starTwo, n > 1);
  SetStarOn(*starThree, n > 2);
}

void CommonUtil::SetStarsRating(LevelsManager::Level::StarsNumber starsNumber, Engine::Image* starOne,
                                Engine::Image* starTwo, Engine::Image* starThree,
                                const std::shared_ptr<Engine::Sprite>& starOn,
                                const std::shared_ptr<Engine::Sprite>& starOff) {
  if (!starOne || !starTwo || !starThree) return;
  // ZERO and any value outside the enumeration show no star.
  const int n = std::max(0, LevelStarsNumberEnumToIntNumber(starsNumber));
  starOne->sprite = n > 0 ? starOn : starOff;
  starTwo->sprite = n > 1 ? starOn : starOff;
  starThree->sprite = n > 2 ? starOn : starOff;
}

// Results are sorted by name; objects with equal names come in no guaranteed order. Without a
// current runtime the list is empty.
std::vector<Engine::GameObject*> CommonUtil::FindObjectsOfTag(std::string_view tag) {
  Engine::Runtime* runtime = Engine::Runtime::Current();
  if (!runtime) return {};
  std::vector<Engine::GameObject*> found = runtime->FindGameObjectsWithTag(tag);
  // Byte order of UTF-8 is code point order: the names compare character by character.
  std::sort(found.begin(), found.end(),
            [](const Engine::GameObject* a, const Engine::GameObject* b) { return a->name() < b->name(); });
  return found;
}

}  // namespace Swatfall::Utility
