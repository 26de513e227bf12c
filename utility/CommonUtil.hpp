#pragma once
// Small helpers shared by several parts of the game. Helpers that need the scene (target entries,
// star ratings, tag searches) join this class next to the screens that use them.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "utility/LevelsManager.hpp"

namespace Engine {
class GameObject;
class Image;
class Sprite;
class Transform;
}  // namespace Engine

namespace Swatfall::Utility {

class CommonUtil {
 public:
  CommonUtil() = delete;

  // ---- Text and number conversions -------------------------------------------------------------

  /// Two-digit number text: a value below 10 is "0" followed by its decimal form (7 -> "07",
  /// -3 -> "0-3"); any other value is plain decimal (10 -> "10", 123 -> "123").
  static std::string IntToString(int value);
  /// true -> 1, false -> 0: the form flags are stored in.
  static int TrueFalseBoolToZeroOne(bool value);
  /// false exactly for the text "0"; every other text, empty included, reads true.
  static bool ZeroOneToTrueFalseBool(const std::string& value);
  /// Integer parse in the stored form: optional white space, an optional sign, decimal digits,
  /// optional white space. Anything else, or a value outside 32 bits, reads 0.
  static int StringToInt(std::string_view text);
  /// value + add, kept within [least, most] (no overflow, whatever the operands).
  static int AddClamped(int value, int add, int least, int most);

  // ---- Stars -----------------------------------------------------------------------------------

  /// ZERO..THREE -> 0..3; any value outside the enumeration -> -1.
  static int LevelStarsNumberEnumToIntNumber(LevelsManager::Level::StarsNumber starsNumber);
  /// 1, 2, 3 -> ONE, TWO, THREE; anything else -> ZERO.
  static LevelsManager::Level::StarsNumber IntNumberToLevelStarsNumberEnum(int starsNumber);
  /// Exact text "1", "2", "3" -> ONE, TWO, THREE; any other text ("03", " 3", "") -> ZERO.
  static LevelsManager::Level::StarsNumber IntNumberToLevelStarsNumberEnum(const std::string& starsNumber);

  /// The UTF-16 code units of `s` in reverse order. A surrogate pair is reversed unit by unit
  /// like any two units; the scrambler only reverses Base64 text, which is plain ASCII.
  static std::u16string ReverseString(std::u16string_view s);
  /// `s` (UTF-8) with its characters in reverse order. Unlike the code-unit form, a character
  /// outside the Basic Multilingual Plane stays whole: its swapped surrogate halves could not be
  /// written as UTF-8 and would come back as two U+FFFD. Invalid UTF-8 reads as U+FFFD.
  static std::string ReverseString(const std::string& s);

  // ---- Scene helpers ---------------------------------------------------------------------------

  /// Shows a rating on three images: the first n get `starOn`, the rest `starOff` (n = 0 for
  /// ZERO or a value outside the enumeration). With any image missing nothing changes.
  static void SetStarsRating(LevelsManager::Level::StarsNumber starsNumber, Engine::Image* starOne,
                             Engine::Image* starTwo, Engine::Image* starThree,
                             const std::shared_ptr<Engine::Sprite>& starOn,
                             const std::shared_ptr<Engine::Sprite>& starOff);
  /// Shows a rating on three slots by activating the first n slots' child "StarOn" and
  /// deactivating the others'. With any slot missing nothing changes; a slot without a "StarOn"
  /// child is an error (thrown, naming the slot) and the slots after it are left as they were.
  static void SetStarsRating(LevelsManager::Level::StarsNumber starsNumber, Engine::Transform* starOne,
                             Engine::Transform* starTwo, Engine::Transform* starThree);
  /// Every active object of the running scenes carrying `tag`, sorted by name character by
  /// character ("Level-1", "Level-10", "Level-2"); equal names come in no fixed order.
  static std::vector<Engine::GameObject*> FindObjectsOfTag(std::string_view tag);
  /// Builds one target entry: a copy of `targetUITemplate` under `targetUIParent` holding a
  /// still picture of `childTemplate` (a creature) as its first child, tilted by 20 degrees.
  /// Returns the entry's transform, or null (changing nothing) when an argument is missing.
  static Engine::Transform* CreateTargetUI(Engine::GameObject* targetUITemplate,
                                           Engine::Transform* targetUIParent,
                                           Engine::GameObject* childTemplate);
};

}  // namespace Swatfall::Utility
