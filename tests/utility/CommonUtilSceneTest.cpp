/*
 * Checks the star conversions, the integer parser, the star-rating setters and the tag search of
 * CommonUtil. The conversions and the parser run over tables without a scene. The rest needs live
 * objects, so a fixture opens a scene for each test, builds star slots or images in it and reads
 * their state back after the call. The rating tables reuse the same objects from row to row, so a
 * row must also undo what the row before it set.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/core/GameObject.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/backend/Sprite.hpp"
#include "engine/ui/Image.hpp"
#include "support/TestPaths.hpp"
#include "utility/CommonUtil.hpp"

namespace Swatfall::Utility {
namespace {

using Engine::GameObject;
using Stars = LevelsManager::Level::StarsNumber;

// The two directions treat bad values differently: an unknown enum value becomes -1, an unknown
// number becomes ZERO. A bad value therefore does not survive a round trip: 7 gives -1, and -1
// gives ZERO.
TEST(CommonUtilStarsTest, StarsConvertToNumbersAndFromNumbersAndTexts) {
  EXPECT_EQ(CommonUtil::LevelStarsNumberEnumToIntNumber(Stars::ZERO), 0);
  EXPECT_EQ(CommonUtil::LevelStarsNumberEnumToIntNumber(Stars::ONE), 1);
  EXPECT_EQ(CommonUtil::LevelStarsNumberEnumToIntNumber(Stars::TWO), 2);
  EXPECT_EQ(CommonUtil::LevelStarsNumberEnumToIntNumber(Stars::THREE), 3);
  EXPECT_EQ(CommonUtil::LevelStarsNumberEnumToIntNumber(static_cast<Stars>(7)), -1);
  EXPECT_EQ(CommonUtil::LevelStarsNumberEnumToIntNumber(static_cast<Stars>(-1)), -1);

  const struct {
    int number;
    Stars stars;
  } numbers[] = {{1, Stars::ONE},  {2, Stars::TWO},  {3, Stars::THREE},
                 {0, Stars::ZERO}, {4, Stars::ZERO}, {-1, Stars::ZERO}};
  for (const auto& c : numbers)
    EXPECT_EQ(CommonUtil::IntNumberToLevelStarsNumberEnum(c.number), c.stars) << c.number;

  // Texts are matched whole, not parsed: "03" and " 3" give ZERO here, although StringToInt
  // accepts leading zeros and white space.
  const struct {
    const char* text;
    Stars stars;
  } texts[] = {{"1", Stars::ONE},   {"2", Stars::TWO},     {"3", Stars::THREE}, {"0", Stars::ZERO},
               {"03", Stars::ZERO}, {" 3", Stars::ZERO},   {"3 ", Stars::ZERO}, {"4", Stars::ZERO},
               {"", Stars::ZERO},   {"THREE", Stars::ZERO}};
  for (const auto& c : texts)
    EXPECT_EQ(CommonUtil::IntNumberToLevelStarsNumberEnum(std::string(c.text)), c.stars)
        << '"' << c.text << '"';
}

// 0 is both a real result and the answer for text that does not parse, so a caller cannot tell the
// two apart. White space may surround the number but not split it. Overflow gives 0, not the
// nearest limit: 2147483647 is kept, 2147483648 becomes 0.
TEST(CommonUtilParseTest, StringToIntParsesTheStoredIntegerForm) {
  const struct {
    const char* text;
    int value;
  } cases[] = {{"0", 0},
               {"42", 42},
               {"-42", -42},
               {"+42", 42},
               {" \t42\r\n", 42},
               {"007", 7},
               {"", 0},
               {" ", 0},
               {"-", 0},
               {"+-1", 0},
               {"4 2", 0},
               {"4x", 0},
               {"0x10", 0},
               {"1.0", 0},
               {"2147483647", 2147483647},
               {"2147483648", 0},
               {"-2147483648", INT_MIN},
               {"-2147483649", 0},
               {"99999999999999999999", 0}};
  for (const auto& c : cases) EXPECT_EQ(CommonUtil::StringToInt(c.text), c.value) << '"' << c.text << '"';
}

class CommonUtilSceneTest : public testing::Test {
 protected:
  void SetUp() override { rt.NewScene("Test"); }

  /// A star slot with its "StarOn" child, or without one.
  Engine::Transform* Slot(const std::string& name, bool withStarOn = true) {
    GameObject& slot = rt.CreateObject(name);
    // The child starts out active, so a false from On shows that a rating call switched it off.
    if (withStarOn) rt.CreateObject("StarOn", &slot);
    return &slot.transform();
  }
  // The result of Find is used unchecked, so the slot must have been made with its child.
  static bool On(Engine::Transform* slot) { return slot->Find("StarOn")->gameObject().activeSelf(); }

  Engine::Runtime rt{TestPaths::Data("/content")};
};

TEST_F(CommonUtilSceneTest, TransformRatingActivatesTheFirstNStarOnChildren) {
  Engine::Transform* one = Slot("One");
  Engine::Transform* two = Slot("Two");
  Engine::Transform* three = Slot("Three");
  // The row order matters: ONE after THREE must switch two stars off, and TWO must then switch the
  // second on again.
  const struct {
    Stars stars;
    bool one, two, three;
  } cases[] = {{Stars::THREE, true, true, true},
               {Stars::ONE, true, false, false},
               {Stars::TWO, true, true, false},
               {Stars::ZERO, false, false, false},
               {static_cast<Stars>(7), false, false, false}};
  for (const auto& c : cases) {
    CommonUtil::SetStarsRating(c.stars, one, two, three);
    EXPECT_EQ(On(one), c.one) << int(c.stars);
    EXPECT_EQ(On(two), c.two) << int(c.stars);
    EXPECT_EQ(On(three), c.three) << int(c.stars);
  }
  // A missing slot changes nothing.
  CommonUtil::SetStarsRating(Stars::THREE, one, nullptr, three);
  // The last row left the stars off, so a first slot handled before the null was noticed would
  // show as on here.
  EXPECT_FALSE(On(one));
  EXPECT_FALSE(On(three));
}

// Unlike a null slot, a slot without the child does not stop the call up front: the error comes
// when its turn is reached.
TEST_F(CommonUtilSceneTest, TransformRatingWithoutAStarOnChildNamesTheSlot) {
  Engine::Transform* one = Slot("One");
  Engine::Transform* bare = Slot("Bare", /*withStarOn=*/false);
  Engine::Transform* three = Slot("Three");
  try {
    CommonUtil::SetStarsRating(Stars::THREE, one, bare, three);
    FAIL() << "expected an error";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("\"Bare\" has no child \"StarOn\""), std::string::npos) << e.what();
  }
  EXPECT_TRUE(On(one));    // done before the error stays done
  EXPECT_TRUE(On(three));  // left as it was (active from creation)
}

TEST_F(CommonUtilSceneTest, ImageRatingSetsOnAndOffSprites) {
  std::string error;
  auto starOn = Engine::Sprite::Load(TestPaths::Data("/sprites/square.svg"), &error);
  auto starOff = Engine::Sprite::Load(TestPaths::Data("/sprites/panel.svg"), &error);
  // Stops here if a sprite is missing, because the checks below mean something only with two
  // different sprites.
  ASSERT_TRUE(starOn && starOff) << error;
  Engine::Image* images[3];
  for (auto*& image : images) image = &rt.CreateObject("Star", nullptr, true).AddComponent<Engine::Image>();
  const struct {
    Stars stars;
    // How many leading images show starOn: with 2, indices 0 and 1 do and index 2 shows starOff.
    int on;
  } cases[] = {
      {Stars::TWO, 2}, {Stars::THREE, 3}, {Stars::ONE, 1}, {Stars::ZERO, 0}, {static_cast<Stars>(-4), 0}};
  for (const auto& c : cases) {
    CommonUtil::SetStarsRating(c.stars, images[0], images[1], images[2], starOn, starOff);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(images[i]->sprite, i < c.on ? starOn : starOff) << int(c.stars) << " star " << i;
  }
  // With the second image missing none of the three changes.
  CommonUtil::SetStarsRating(Stars::THREE, images[0], nullptr, images[2], starOn, starOff);
  // The last row left starOff everywhere, so a starOn found here could only come from the call
  // with the null image.
  for (auto* image : images) EXPECT_EQ(image->sprite, starOff);
}

TEST_F(CommonUtilSceneTest, FindObjectsOfTagSortsActiveObjectsByNameCharacterByCharacter) {
  // Created out of order, so creation order cannot pass for sorting. "Level-10" comes before
  // "Level-2" because '1' is less than '2'.
  for (const char* name : {"Level-2", "Level-10", "Level-1", "Other"}) {
    GameObject& go = rt.CreateObject(name);
    go.SetTag(std::string(name) == "Other" ? "Untagged" : "Level");
  }
  // Its name would sort first, so it would head the list if inactive objects were returned.
  GameObject& hidden = rt.CreateObject("Level-0");
  hidden.SetTag("Level");
  hidden.SetActive(false);
  GameObject& kept = rt.CreateObject("Level-3");
  kept.SetTag("Level");
  rt.DontDestroyOnLoad(kept);  // the persistent scene is searched too

  std::vector<std::string> names;
  for (GameObject* go : CommonUtil::FindObjectsOfTag("Level")) names.push_back(go->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Level-1", "Level-10", "Level-2", "Level-3"}));
  EXPECT_TRUE(CommonUtil::FindObjectsOfTag("Missing").empty());
}

}  // namespace
}  // namespace Swatfall::Utility
