// The authored "Levels" scene (content/scenes/Levels.json) over a real store in a temporary
// folder, with the catalogue's records set in memory before the screen's first frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/AnimationSystem.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/content/AssetDatabase.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/core/Transform.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Log.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/Dialog.hpp"
#include "game/ui/Level.hpp"
#include "game/ui/Levels.hpp"
#include "game/ui/UIEvents.hpp"
#include "support/TestPaths.hpp"
#include "utility/DataManager.hpp"
#include "utility/LevelsManager.hpp"
#include "utility/StoreTestSupport.hpp"
#include "utility/TemplatesManager.hpp"
#include "utility/TransformFollow2D.hpp"

namespace Swatfall::Game {
namespace {

using Engine::LogLevel;
using Utility::LevelsManager;
using StarsNumber = LevelsManager::Level::StarsNumber;

// A landing near the top of the view applies from kButtons - 5 = 40 upwards.
constexpr int kButtons = 45;  // the shipped catalogue
// The list's authored start: its pivot's world y, and the viewport's edges (see the scene).
constexpr float kListStartY = 12.083f;
// These edges hold for the default screen only; the shape tests measure the viewport through View
// instead.
constexpr float kViewTop = 6.875f, kViewBottom = -6.667f;

// The two digits make name order equal number order: Level-07 sorts before Level-45. That holds up
// to 99, as "Level-100" would sort before "Level-11".
std::string ButtonName(int id) {
  char name[16];
  std::snprintf(name, sizeof name, "Level-%02d", id);
  return name;
}

// Fixture for the whole screen. SetUp resets the process-wide flags, Open loads the scene, swaps
// in test records, calls the beforeFirstFrame hook and runs one frame, and the test then looks at
// the buttons or runs more frames. References returned by the helpers last until the next Open.
class LevelsScreenTest : public testing::Test {
 protected:
  void SetUp() override {
    wasPlaying_ = Engine::Application::isPlaying();
    Engine::Application::SetPlaying(true);
    // Links must not start a browser from a test; HubDialogsTest watches them through a URL
    // observer instead.
    Engine::Application::SetOpenURLEnabled(false);
    Levels::lerpToLastReached = true;
    Levels::levelsCompleted = false;
    // Zero stands for no selection, as level numbers start at 1.
    Level::SelectedLevelID = 0;
  }
  void TearDown() override {
    // The runtime is destroyed before the flags change, so no living scene sees them reset.
    rt.reset();
    Levels::lerpToLastReached = true;
    Levels::levelsCompleted = false;
    Level::SelectedLevelID = 0;
    Engine::Application::SetPlaying(wasPlaying_);
  }

  /// Loads the scene (one start of the game when `restart`), sets `count` records (level
  /// `lastReached` the last reached one, those below it won with `stars`), runs the first frame.
  void Open(int count, int lastReached, std::vector<int> stars = {}, bool restart = true) {
    // Neither branch touches Levels::lerpToLastReached. A test that needs the jump or the glide
    // sets the flag itself before calling Open.
    if (restart) {
      // The old runtime has to be gone before its successor is built; the assignment alone would
      // construct the new one first.
      rt.reset();
      rt = std::make_unique<Engine::Runtime>(TestPaths::Content());
      rt->AddSystem(std::make_unique<Engine::AnimationSystem>(*rt));
      ASSERT_TRUE(rt->LoadSceneNow("Levels"));
    } else {
      ASSERT_TRUE(rt->LoadSceneNow("Levels"));
    }
    ASSERT_TRUE(LevelsManager::instance);
    // The buttons were already made during the load, so count changes the records alone and can
    // differ from the number of buttons. The records have to be in place before the first frame,
    // in which the buttons take their state from them.
    SetRecords(count, lastReached, stars);
    // Called last before the frame, so a test can rename or remove objects that exist but have not
    // started yet.
    beforeFirstFrame();
    rt->Frame(1.0 / 60);
    ASSERT_TRUE(Levels::instance);
  }
  static void SetRecords(int count, int lastReached, const std::vector<int>& stars) {
    auto& levels = LevelsManager::instance->levels;
    // Replaces every shipped record, targets included, so a test that needs targets sets them
    // after Open.
    levels.assign(static_cast<size_t>(count), {});
    for (int id = 1; id <= count; ++id) {
      auto& r = levels[static_cast<size_t>(id - 1)];
      r.ID = id;
      // With lastReached 4, levels 1 to 4 are open and the rest locked. With 0 nothing is locked
      // and, as ids start at 1, no record is the last reached one.
      r.isLocked = lastReached > 0 && id > lastReached;
      r.isLastRreached = id == lastReached;
      // Levels beyond the given stars get none: {3, 2, 1} leaves level 4 at ZERO. The cast relies
      // on the enum values being the star counts.
      r.starsNumber = id - 1 < static_cast<int>(stars.size()) ? static_cast<StarsNumber>(stars[id - 1])
                                                              : StarsNumber::ZERO;
      // A different score for each level shows whose record a dialog reads: level 2 has 200.
      r.score = 100 * id;
    }
  }

  // Looks the button up by its padded name, so a button renamed by a test has to be found through
  // rt->Find instead.
  Engine::GameObject& Button(int id) {
    Engine::GameObject* go = rt->Find(ButtonName(id));
    if (!go) throw std::runtime_error("no " + ButtonName(id));
    return *go;
  }
  Level& LevelOf(int id) { return *Button(id).GetComponent<Level>(); }
  Engine::Transform& Content() { return *Levels::instance->levelsContent; }
  float Y(int id) { return Button(id).transform().position().y; }
  // Counts by sprite, against the screen's own starOn, and does not ask whether the star objects
  // are active.
  int StarsOn(int id) {
    Level& l = LevelOf(id);
    int on = 0;
    for (Engine::Image* s : {l.starOne.get(), l.starTwo.get(), l.starThree.get()})
      on += s->sprite == Levels::instance->starOn ? 1 : 0;
    return on;
  }
  // Open means all three: a set reference, an active object and the visible flag. Tests that only
  // need to see a dialog closed look at visible alone.
  static bool Shown(const Engine::Ref<Dialog>& d) { return d && d->gameObject().activeSelf() && d->visible; }
  // Adding a half rounds to the nearest frame, so a product just under a whole number does not
  // lose one: 0.1 s is 6 frames.
  void RunSeconds(double s) { rt->Run(static_cast<int>(s * 60.0 + 0.5)); }
  // Asks before each frame and once more at the end, so a condition that already holds costs no
  // frame. False means it still did not hold after seconds * 60 frames.
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) rt->Frame(1.0 / 60);
    return done();
  }

  UtilityTest::TempStore temp;
  Engine::LogCapture log;
  std::unique_ptr<Engine::Runtime> rt;
  // Starts as a lambda that does nothing, because Open calls it without a check and an empty
  // std::function would throw. Once set, it also runs for later Opens of the same test.
  std::function<void()> beforeFirstFrame = [] {};

 private:
  bool wasPlaying_ = false;
};

// The number is the text between the first dash and the next one, if there is one: "Level-3-b"
// gives 3, while in "Level--4" that piece is empty. Surrounding spaces and a single plus sign are
// accepted. A stray letter or a value too large for an int gives nullopt.
TEST(LevelNumber, IsThePieceAfterTheFirstDash) {
  const struct {
    const char* name;
    std::optional<int> id;
  } cases[] = {
      {"Level-7", 7},
      {"Level-07", 7},
      {"Level- 12 ", 12},
      {"Level-+3", 3},
      {"Level--4", std::nullopt},
      {"Level-3-b", 3},
      {"Level-", std::nullopt},
      {"Level-x", std::nullopt},
      {"Level-1x", std::nullopt},
      {"Level-99999999999", std::nullopt},
      {"Level-+", std::nullopt},
      {"Level-+-1", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Level::ParseID(c.name), c.id) << c.name;
  // A name without a dash throws instead of giving nullopt, which keeps the two naming mistakes
  // apart; the screen reports them with different messages.
  EXPECT_THROW(Level::ParseID("Level"), std::invalid_argument);
}

TEST_F(LevelsScreenTest, ButtonsAreFoundByTagSortedByNameAndShowTheirRecords) {
  Open(kButtons, 4, {3, 2, 1});
  const auto& levels = Levels::instance->levels;
  ASSERT_EQ(levels.size(), static_cast<size_t>(kButtons));
  for (int id = 1; id <= kButtons; ++id) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(levels[id - 1]);
    EXPECT_EQ(levels[id - 1]->name(), ButtonName(id));
    Level& level = LevelOf(id);
    EXPECT_EQ(level.ID, id);
    EXPECT_EQ(level.numberText->text(), std::to_string(id));
    // Level 4 is the last reached one, so the locked ones start at 5.
    const bool locked = id > 4;
    EXPECT_EQ(level.isLocked, locked);
    // The look and the press belong to the tile object behind level.button, not to the object that
    // carries the Level.
    auto& tile = level.button->gameObject();
    EXPECT_EQ(tile.GetComponent<Engine::Image>()->sprite,
              locked ? Levels::instance->levelLocked : Levels::instance->levelUnLocked);
    EXPECT_EQ(tile.GetComponent<Engine::Button>()->interactable, !locked);
  }
  EXPECT_EQ(StarsOn(1), 3);
  EXPECT_EQ(StarsOn(2), 2);
  EXPECT_EQ(StarsOn(3), 1);
  EXPECT_EQ(StarsOn(4), 0);
  EXPECT_FALSE(log.Contains(LogLevel::Error, "")) << "a full catalogue matches the thirty buttons";
  EXPECT_FALSE(log.Contains(LogLevel::Warning, ""));
}

TEST_F(LevelsScreenTest, PressingALevelOpensItsPlayConfirmDialogAndALockedOneDoesNothing) {
  Open(kButtons, 4, {3, 2, 1});
  UIEvents& hub = *UIEvents::instance;
  // Level 5 is the first locked one. Neither the dialog nor the selection may react to it.
  LevelOf(5).button->GetComponent<Engine::Button>()->Press();
  EXPECT_FALSE(Shown(hub.playConfirmDialog));
  EXPECT_EQ(Level::SelectedLevelID, 0);

  LevelOf(2).button->GetComponent<Engine::Button>()->Press();
  EXPECT_EQ(Level::SelectedLevelID, 2);
  ASSERT_TRUE(Shown(hub.playConfirmDialog));
  Engine::Transform& dialog = hub.playConfirmDialog->transform();
  EXPECT_EQ(dialog.Find("Title/Text")->GetComponent<Engine::Text>()->text(), "LEVEL 02");
  // The record of level 2 holds 100 * 2, and its two stars light the first two slots below.
  EXPECT_EQ(dialog.Find("Score/ScoreValue")->GetComponent<Engine::Text>()->text(), "SCORE : 200");
  const char* slots[] = {"Stars/StarOne/StarOn", "Stars/StarTwo/StarOn", "Stars/StarThree/StarOn"};
  const bool on[] = {true, true, false};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(dialog.Find(slots[i])->gameObject().activeSelf(), on[i]) << slots[i];
  // Records made by SetRecords carry no targets; that earns a warning, yet the dialog opens.
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Level 2 has zero targets in the Levels Manager"));
}

TEST_F(LevelsScreenTest, PlayConfirmRefusesNumbersOutsideTheCatalogue) {
  Open(20, 1);
  UIEvents& hub = *UIEvents::instance;
  // A marker value: a refused number must leave the earlier selection alone.
  Level::SelectedLevelID = 5;
  // The values just below and just above the range of 1 to 20, and a negative one.
  for (int id : {0, 21, -3}) {
    hub.ShowPlayConfirmDialog(id);
    EXPECT_TRUE(
        log.Contains(LogLevel::Warning, "Level " + std::to_string(id) + " is not defined in Levels Manager"));
    EXPECT_EQ(Level::SelectedLevelID, 5);
    EXPECT_FALSE(Shown(hub.playConfirmDialog));
  }
  // The last entry counts as inside the range. Level 20 is also locked here, so the hub checks
  // only the range; keeping locked levels shut is up to their buttons.
  hub.ShowPlayConfirmDialog(20);
  EXPECT_EQ(Level::SelectedLevelID, 20);
  EXPECT_TRUE(Shown(hub.playConfirmDialog));
}

TEST_F(LevelsScreenTest, PlayConfirmRebuildsItsTargetEntriesOnEachOpening) {
  Open(kButtons, 1);
  // Stand-ins for creature templates: any object can be pictured in an entry.
  Engine::GameObject& ant = rt->CreateObject("Ant");
  Engine::GameObject& fly = rt->CreateObject("Fly");
  auto& levels = LevelsManager::instance->levels;
  // The middle target has a count but no creature, so it must leave no entry and no gap between 12
  // and 7.
  levels[0].targets = {{true, 12, &ant}, {true, 5, nullptr}, {true, 7, &fly}};
  levels[1].targets = {{true, 4, &fly}};
  UIEvents& hub = *UIEvents::instance;
  Engine::Transform& targets = *hub.playConfirmDialog->transform().Find("Targets");
  // Reads the entries in sibling order and needs a Counter/Text under each child of Targets.
  auto counters = [&] {
    std::vector<std::string> out;
    for (size_t i = 0; i < targets.childCount(); ++i)
      out.push_back(targets.GetChild(i)->Find("Counter/Text")->GetComponent<Engine::Text>()->text());
    return out;
  };
  hub.ShowPlayConfirmDialog(1);
  EXPECT_EQ(counters(), (std::vector<std::string>{"12", "7"})) << "a target without a creature has no entry";
  rt->Frame(1.0 / 60);
  hub.ShowPlayConfirmDialog(2);
  // The count is taken after a frame, which gives the first opening's entries time to go; if they
  // stayed, 12 and 7 would still be listed.
  rt->Frame(1.0 / 60);
  EXPECT_EQ(counters(), (std::vector<std::string>{"4"}));
  EXPECT_FALSE(log.Contains(LogLevel::Error, ""));
}

TEST_F(LevelsScreenTest, AReachedLevelUpToTenIsHighlightedAtOnceWithoutScrolling) {
  // Levels up to 10 need no scrolling, so the highlight is there after the first frame instead of
  // at the end of a glide.
  Open(kButtons, 7);
  const float contentY = Content().position().y;
  Level& level = LevelOf(7);
  Engine::Transform* glow = level.transform().Find("HighLight");
  ASSERT_NE(glow, nullptr);
  EXPECT_EQ(glow->GetSiblingIndex(), 0) << "drawn behind the tile";
  // The marker moves to the button's parent, above everything else there.
  Engine::Transform* marker = level.transform().parent()->Find("YouHere");
  ASSERT_NE(marker, nullptr);
  // The last sibling is drawn on top, which is why the marker's index has to be the child count
  // less one.
  EXPECT_EQ(marker->GetSiblingIndex(), static_cast<int>(marker->parent()->childCount()) - 1);
  EXPECT_NEAR(marker->position().y, glow->position().y + 0.88f, 1e-3f);
  // The flag is spent although nothing glided, so the next visit counts as a later one.
  EXPECT_FALSE(Levels::lerpToLastReached);
  EXPECT_NEAR(Content().position().y, contentY, 1e-4f);

  // A second call must not stack another highlight on the button; the loop counts the direct
  // children by name.
  level.CreateHighLight();
  int highlights = 0;
  for (size_t i = 0; i < level.transform().childCount(); ++i)
    highlights += level.transform().GetChild(i)->gameObject().name() == "HighLight" ? 1 : 0;
  EXPECT_EQ(highlights, 1);
}

// The list lands the last reached level just above the viewport's bottom edge (just below the
// top for the last five levels, ID >= 30 - 5), inside the scroll range, so it is never pulled
// back. On the 9:16 reference that is 17 units below the list's start (0.35 screen heights: 7
// units less 0.04 for the last five). Level 24 would need the list past its end: it stops at the
// end instead (see the shape tests).
TEST_F(LevelsScreenTest, LaterVisitsJumpToTheLastReachedLevel) {
  for (int id : {11, 14, 20, 25, 27, 30}) {
    SCOPED_TRACE(id);
    // Makes each opening count as a later visit, where the list jumps.
    Levels::lerpToLastReached = false;
    Open(kButtons, id);
    RunSeconds(0.1);
    // kButtons - 5 is 40, so the ids used here, 30 at most, take the landing at the bottom edge.
    // Both expectations meet with a margin near 1.75: -6.667 + 1.75 = -4.917, the same as 12.083 -
    // 17.
    const float landing =
        id >= kButtons - 5 ? kViewTop - Levels::kLandingMargin : kViewBottom + Levels::kLandingMargin;
    EXPECT_NEAR(Y(id), landing, 0.01f);
    EXPECT_NEAR(Y(id), kListStartY - (id >= kButtons - 5 ? 7.0f : 17.0f), 0.05f);
    EXPECT_NE(LevelOf(id).transform().Find("HighLight"), nullptr);
  }
}

struct ScreenShape {
  int width, height;
};
// GoogleTest finds this overload by the argument's namespace and prints a failing shape as
// 720x1280 rather than as raw bytes.
void PrintTo(const ScreenShape& s, std::ostream* os) { *os << s.width << "x" << s.height; }

// Every screen shape a player has: the list's viewport grows with a tall screen, so the landing
// place and the hide distance follow the screen's world height, and the level is in view and
// shown whether the list jumps (a later visit) or glides (the first).
class LevelsOnEveryShapeTest : public LevelsScreenTest, public testing::WithParamInterface<ScreenShape> {
 protected:
  // The size is set before a test calls Open, so the scene is laid out for it from the start.
  void SetUp() override {
    LevelsScreenTest::SetUp();
    oldWidth_ = Engine::Screen::width();
    oldHeight_ = Engine::Screen::height();
    Engine::Screen::SetSize(GetParam().width, GetParam().height);
  }
  void TearDown() override {
    // The base class destroys the runtime first, so the old size comes back with no scene left to
    // lay out again.
    LevelsScreenTest::TearDown();
    Engine::Screen::SetSize(oldWidth_, oldHeight_);
  }
  /// The list's viewport in world y.
  std::pair<float, float> View() {
    Engine::Vector2 c[4];
    static_cast<Engine::RectTransform*>(Content().parent())->GetWorldCorners(c);
    // The first two corners are the ends of one vertical side; min and max make their order
    // irrelevant.
    return {std::min(c[0].y, c[1].y), std::max(c[0].y, c[1].y)};
  }
  void ExpectInViewAndShown(int id) {
    const auto [bottom, top] = View();
    // The tile is taken to reach 1.5 units above and below its level's position.
    EXPECT_GE(Y(id) - 1.5f, bottom) << "the tile ends below the list";
    EXPECT_LE(Y(id) + 1.5f, top) << "the tile ends above the list";
    EXPECT_TRUE(LevelOf(id).resourcesVisible) << "hidden by the distance rule";
    EXPECT_NE(LevelOf(id).transform().Find("HighLight"), nullptr);
    for (int other = 1; other <= kButtons; ++other) {
      // Judges only levels whose centre lies inside the viewport. The condition below reads as "if
      // in the list, then shown", so levels outside may be hidden or not.
      const bool inList = Y(other) > bottom && Y(other) < top;
      EXPECT_TRUE(!inList || LevelOf(other).resourcesVisible) << other << " is in the list";
    }
  }

 private:
  int oldWidth_ = 0, oldHeight_ = 0;
};

TEST_P(LevelsOnEveryShapeTest, TheJumpBringsTheLastReachedLevelIntoView) {
  for (int id : {11, 14, 20, 24, 25, 30}) {
    SCOPED_TRACE(id);
    Levels::lerpToLastReached = false;
    Open(kButtons, id);
    RunSeconds(0.1);
    ExpectInViewAndShown(id);
  }
}

TEST_P(LevelsOnEveryShapeTest, TheGlideArrivesWithTheLastReachedLevelInView) {
  // Each of these is above 10, as lower levels are highlighted at once without a glide.
  for (int id : {14, 24, 30}) {
    SCOPED_TRACE(id);
    // Set again for each id, because the glide before it has spent the flag.
    Levels::lerpToLastReached = true;
    Open(kButtons, id);
    // The highlight appears only when the glide has ended, so finding it marks the arrival; the
    // wait gives up after 360 frames.
    ASSERT_TRUE(RunUntil([&] { return LevelOf(id).transform().Find("HighLight") != nullptr; }, 6.0));
    RunSeconds(0.1);
    ExpectInViewAndShown(id);
  }
}

// Upright box around all four corners, with y as the bottom edge and yMax as the top. The cast is
// unchecked, so the transform has to be a RectTransform.
Engine::Rect WorldBox(const Engine::Transform& t) {
  Engine::Vector2 c[4];
  static_cast<const Engine::RectTransform&>(t).GetWorldCorners(c);
  const float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}),
              y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y});
  const float x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x}),
              y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
  return {x0, y0, x1 - x0, y1 - y0};
}

// The frame is as wide as the three columns need (not a full-width card on a desktop window),
// the list (whose mask clips the highlight) lies inside it, and the list scrolled to its end
// shows the top row just below the frame's edge, not under an empty band.
TEST_P(LevelsOnEveryShapeTest, TheFrameHoldsTheListSnuglyAndItsEndShowsNoEmptyBand) {
  Levels::lerpToLastReached = false;
  // Level 1 keeps the list at its start; the other end is reached by setting the scroll position
  // below.
  Open(kButtons, 1);
  RunSeconds(0.1);
  const Engine::Rect frame = WorldBox(rt->Find("Canvas/ListFrame")->transform());
  const Engine::Rect list = WorldBox(*Content().parent());
  EXPECT_GE(list.x, frame.x - 1e-3f);
  EXPECT_LE(list.xMax(), frame.xMax() + 1e-3f);
  EXPECT_GE(list.y, frame.y - 1e-3f);
  EXPECT_LE(list.yMax(), frame.yMax() + 1e-3f);
  // Levels 1, 2 and 3 form the bottom row, so this runs from the left edge of the first column to
  // the right edge of the third.
  const float columns = WorldBox(Button(3).transform()).xMax() - WorldBox(Button(1).transform()).x;
  EXPECT_LE(frame.width, columns + 1.5f) << "the frame is mostly empty";

  // A vertical position of 1 is the top of the content, where the last levels are.
  Content().parent()->gameObject().GetComponent<Engine::ScrollRect>()->SetVerticalNormalizedPosition(1.0f);
  RunSeconds(0.1);
  // Gap between the list's top edge and the highest tile. A negative value would mean that the
  // mask cuts into the top row.
  const float band = list.yMax() - WorldBox(Button(kButtons).transform()).yMax();
  EXPECT_GE(band, 0.0f);
  EXPECT_LE(band, 0.8f) << "an empty band above the last row";
}

INSTANTIATE_TEST_SUITE_P(Shapes, LevelsOnEveryShapeTest,
                         testing::Values(ScreenShape{720, 1280}, ScreenShape{1080, 1920},
                                         ScreenShape{1080, 2400}, ScreenShape{1440, 3200},
                                         ScreenShape{1920, 1080}, ScreenShape{1536, 2048},
                                         ScreenShape{2048, 1536}),
                         [](const testing::TestParamInfo<ScreenShape>& i) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, and they have to be unique; "1080x1920" fits.
                           return std::to_string(i.param.width) + "x" + std::to_string(i.param.height);
                         });

TEST_F(LevelsScreenTest, TheFirstVisitPopsTheButtonsUpInOrderAndGlidesToTheLevel) {
  // Level 14 is above 10, so this first visit glides.
  Open(kButtons, 14);
  // The flag is dropped when the glide starts, not when it arrives.
  EXPECT_FALSE(Levels::lerpToLastReached);
  EXPECT_EQ(LevelOf(14).transform().Find("HighLight"), nullptr) << "the highlight waits for the glide";
  ASSERT_TRUE(Content().gameObject().GetComponent<Utility::TransformFollow2D>()->isRunning);

  // Indexed by level id, so slot 0 stays unused; -1 means that the button has not popped up yet.
  std::vector<int> poppedAt(kButtons + 1, -1);
  double arrived = -1.0;
  // Almost ten seconds, well beyond the 4 * 44 = 176 frames the buttons may take one after
  // another.
  for (int frame = 1; frame < 600; ++frame) {
    for (int id = 1; id <= kButtons; ++id)
      if (poppedAt[id] < 0 && Button(id).GetComponent<Engine::Animator>()->IsInState("PopUp"))
        poppedAt[id] = frame;
    if (arrived < 0 && LevelOf(14).transform().Find("HighLight")) arrived = rt->time().timeAsDouble();
    rt->Frame(1.0 / 60);
  }
  for (int id = 2; id <= kButtons; ++id) {
    // A button that never popped up keeps -1 and fails here as well, since the difference then
    // drops below 3. The extra frame allowed below covers a delay that ends just after a frame has
    // begun.
    EXPECT_GE(poppedAt[id] - poppedAt[id - 1], 3) << id;  // 0.05 s = 3 frames
    EXPECT_LE(poppedAt[id] - poppedAt[id - 1], 4) << id;
  }
  ASSERT_GT(arrived, 0.0) << "the glide arrives";
  EXPECT_LT(arrived, 5.0);
  // The tolerance is wider than for the jump, as the glide may stop a little short of its target.
  EXPECT_NEAR(Y(14), kListStartY - 17.0f, 0.15f);

  // The second visit of the run: every button at once, the list and the highlight too.
  Open(kButtons, 14, {}, false);
  // Checked after a single frame, so no button can have gone through a staggered start.
  for (int id = 1; id <= kButtons; ++id)
    EXPECT_TRUE(Button(id).GetComponent<Engine::Animator>()->IsInState("Shown"));
  EXPECT_NE(LevelOf(14).transform().Find("HighLight"), nullptr);
  EXPECT_FALSE(log.Contains(LogLevel::Error, ""));
}

TEST_F(LevelsScreenTest, TheGlideToTheLastLevelArrivesToo) {
  Open(kButtons, kButtons);
  ASSERT_TRUE(RunUntil([&] { return LevelOf(kButtons).transform().Find("HighLight") != nullptr; }, 6.0));
  // Level 45 is among the last ones, which land near the top edge: 12.083 - 7 = 5.083.
  EXPECT_NEAR(Y(kButtons), kListStartY - 7.0f, 0.15f);
}

TEST_F(LevelsScreenTest, WithEveryLevelWonNothingIsHighlightedAndTheFlagStays) {
  // A lastReached of 0 marks no record, so there is nothing to highlight or to scroll to, and the
  // glide is kept for a later visit.
  Open(kButtons, 0);
  for (int id = 1; id <= kButtons; ++id) EXPECT_EQ(LevelOf(id).transform().Find("HighLight"), nullptr);
  EXPECT_TRUE(Levels::lerpToLastReached);
}

TEST_F(LevelsScreenTest, ButtonsFartherThanEightUnitsHideTheirContents) {
  Open(kButtons, 1);
  Level& level = LevelOf(1);
  const Engine::Vector3 p = level.transform().position();
  Engine::Transform& controller = Levels::instance->transform();
  // The stars are judged through their common parent, which is switched as one.
  auto shown = [&] {
    return level.button->gameObject().activeSelf() && level.numberText->gameObject().activeSelf() &&
           level.starOne->transform().parent()->gameObject().activeSelf();
  };
  // The distance is a straight line, not taken per axis: (6, 6.01) is 8.49 away and hidden
  // although both parts are below 8, while (5.6, 5.6) is 7.92 away and shown.
  const struct {
    float dx, dy;
    bool visible;
  } cases[] = {
      {6.0f, 6.01f, false}, {8.5f, 0, false}, {0, 8.01f, false}, {0, 7.99f, true}, {5.6f, 5.6f, true}};
  for (const auto& c : cases) {
    // Moves the point the distance is measured from, and leaves the list and its buttons in place.
    controller.SetPosition({p.x + c.dx, p.y + c.dy, 0});
    RunSeconds(0.05);
    EXPECT_EQ(shown(), c.visible) << c.dx << ", " << c.dy;
    EXPECT_EQ(level.resourcesVisible, c.visible);
  }
}

TEST_F(LevelsScreenTest, TheStarsCounterCountsUpToTheCollectedStars) {
  Open(kButtons, 4, {3, 2, 0});
  Engine::Text& counter = *rt->FindAny("Canvas/Header/StarsCounter/Value")->GetComponent<Engine::Text>();
  // The number climbs step by step, so it gets a second to reach 3 + 2 + 0.
  RunSeconds(1.0);
  EXPECT_EQ(counter.text(), "5");
}

TEST_F(LevelsScreenTest, TheLevelsCompletedDialogOpensOnceAfterTheLastLevelsFirstWin) {
  // Set by hand in place of a last win; the screen reads it in its first frame.
  Levels::levelsCompleted = true;
  Open(kButtons, 0);
  EXPECT_TRUE(Shown(UIEvents::instance->levelsCompletedDialog));
  // The fact is also stored, so it outlives the static flag, which the screen clears once the
  // dialog has opened.
  EXPECT_TRUE(Utility::DataManager::GetLevelsCompletedValue());
  EXPECT_FALSE(Levels::levelsCompleted);
  // The flag was used up by the first opening, so this one starts without it.
  Open(kButtons, 0);
  EXPECT_FALSE(Shown(UIEvents::instance->levelsCompletedDialog));
}

TEST_F(LevelsScreenTest, ACatalogueShorterThanTheListIsReportedAndTheRestStaysLocked) {
  Open(10, 3);
  EXPECT_EQ(log.Count(LogLevel::Error, "Number of levels in the <b>Levels Manager</b> object does not equal"),
            1);
  // These buttons take their ID from their name but have no record behind it.
  for (int id = 11; id <= kButtons; ++id) {
    EXPECT_EQ(LevelOf(id).ID, id);
    EXPECT_FALSE(LevelOf(id).button->GetComponent<Engine::Button>()->interactable) << id;
  }
  // The mismatch is one error in all, not one for each button without a record.
  EXPECT_EQ(log.Count(LogLevel::Error, ""), 1);
}

TEST_F(LevelsScreenTest, WithoutTheContentPanelOrTheHighlightTemplateTheScreenWarnsAndStillShowsTheLevels) {
  for (const bool content : {false, true}) {
    SCOPED_TRACE(content ? "no highlight template" : "no content panel");
    // The references are taken away after the load and before the first frame. Capturing by
    // reference holds because Open calls the hook within the same turn of the loop.
    beforeFirstFrame = [&] {
      if (content)
        Utility::TemplatesManager::instance->highLightTemplate.reset();
      else
        Levels::instance->levelsContent.reset();
    };
    // Cleared before Open, so the counts below cover this case alone.
    log.Clear();
    Open(kButtons, 12);
    // Level 12 is highlighted only after scrolling, which needs time. Counting exactly one warning
    // after 180 frames also shows that it is not repeated each frame.
    RunSeconds(3);
    EXPECT_EQ(log.Count(LogLevel::Warning, "LevelsContent reference is undefined in Levels component"),
              content ? 0 : 1);
    EXPECT_EQ(log.Count(LogLevel::Warning, "HighLight template is undefined in Levels component"),
              content ? 1 : 0);
    EXPECT_EQ(log.Count(LogLevel::Error, ""), 0);
    EXPECT_TRUE(LevelOf(12).button->GetComponent<Engine::Button>()->interactable);
    EXPECT_FALSE(LevelOf(13).button->GetComponent<Engine::Button>()->interactable);
    if (content) {
      EXPECT_EQ(Button(12).transform().Find("HighLight"), nullptr);
    }
  }
}

TEST_F(LevelsScreenTest, BadlyNamedButtonsAreReportedByName) {
  beforeFirstFrame = [&] {
    // The names are parsed in the first frame, so renaming here has the same effect as a badly
    // named button in the scene.
    Button(5).SetName("Level");
    Button(6).SetName("Level-x");
    // Removed immediately, so the text is already missing when the button starts.
    rt->DestroyImmediate(&rt->Find(ButtonName(7))->transform().Find("Number")->gameObject());
  };
  Open(kButtons, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Level:Wrong level name, use standard name <b>Level-ID</b>"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Level-x:Wrong ID for this level"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Level-07:Number text reference is undefined"));
  // The unparsed one keeps ID 0 and asks for level 0 when pressed (it shows no lock state).
  Level& bad = *rt->Find("Level-x")->GetComponent<Level>();
  EXPECT_EQ(bad.ID, 0);
  // Its tile keeps the authored (locked) look; made pressable, it asks for the ID it has then.
  bad.button->GetComponent<Engine::Button>()->interactable = true;
  // The press gets through to the hub, which refuses 0 as being outside the catalogue.
  bad.button->GetComponent<Engine::Button>()->Press();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Level 0 is not defined in Levels Manager"));
  // The one without a dash got no listener.
  log.Clear();
  Engine::Button& undashed =
      *rt->Find("Level")->GetComponent<Level>()->button->GetComponent<Engine::Button>();
  // Made pressable so that a silent press proves there is no listener, and not just that the
  // button is locked.
  undashed.interactable = true;
  undashed.Press();
  EXPECT_FALSE(log.Contains(LogLevel::Warning, "is not defined"));
}

// ---- confirm dialogs and links, on the hub of the levels scene ---------------------------

class HubDialogsTest : public LevelsScreenTest {
 protected:
  void SetUp() override {
    LevelsScreenTest::SetUp();
    Open(kButtons, 1);
    // Points into the runtime opened just above; another Open in the same test would leave it
    // dangling.
    hub = UIEvents::instance.get();
    // The callback captures this fixture, so TearDown has to remove it before the fixture is gone.
    urlObserver_ =
        Engine::Application::AddURLObserver([this](const std::string& url) { opened.push_back(url); });
  }
  void TearDown() override {
    Engine::Application::RemoveURLObserver(urlObserver_);
    // The quit request is process-wide and would otherwise carry over from the exit test into the
    // next one.
    Engine::Application::ResetQuit();
    LevelsScreenTest::TearDown();
  }
  /// A confirm dialog from the shared template, as the settings and title screens have one.
  Engine::Ref<Dialog> AddConfirmDialog(const char* name) {
    // The levels scene has neither a reset nor an exit dialog, so a test adds one and assigns it
    // to the hub. The returned reference belongs to an object under the scene's Canvas.
    std::string error;
    Engine::GameObject* tmpl = rt->assets().Template("ui/dialog_panel", &error);
    if (!tmpl) throw std::runtime_error(error);
    Engine::GameObject* go = rt->Instantiate(*tmpl, &rt->Find("Canvas")->transform());
    go->SetName(name);
    return go->GetComponent<Dialog>();
  }
  // The dialog events receive the pressed object and tell yes from no by its name, so the tests
  // hand over the real button.
  Engine::GameObject* Answer(const Engine::Ref<Dialog>& d, const char* button) {
    return &d->transform().Find(button)->gameObject();
  }

  UIEvents* hub = nullptr;
  std::vector<std::string> opened;

 private:
  int urlObserver_ = 0;
};

TEST_F(HubDialogsTest, ResetAnswersAreReadFromTheButtonsName) {
  hub->resetGameConfirmDialog = AddConfirmDialog("ResetGameConfirmDialog");
  // A stored value that serves as a probe: it is gone once a reset has wiped the data.
  Utility::DataManager::SaveTimePauseCount(2);
  // A name that is neither yes nor no closes the dialog, but logs nothing and resets nothing.
  Engine::GameObject& other = rt->CreateObject("MaybeButton");
  const struct {
    // The yes case comes last, because its reset removes the probe that the earlier cases expect
    // to find.
    Engine::GameObject* button;
    const char* logged;
    bool reset;
  } cases[] = {
      {Answer(hub->resetGameConfirmDialog, "NoButton"), "Reset Game Confirm Dialog : No button clicked",
       false},
      {&other, nullptr, false},
      {Answer(hub->resetGameConfirmDialog, "YesButton"), "Reset Game Confirm Dialog : Yes button clicked",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button->name());
    log.Clear();
    // Opened anew for each case, as every answer closes it.
    hub->ShowResetGameConfirmDialog();
    ASSERT_TRUE(Shown(hub->resetGameConfirmDialog));
    hub->ResetGameConfirmDialogEvent(c.button);
    EXPECT_FALSE(hub->resetGameConfirmDialog->visible);
    EXPECT_EQ(log.Count(LogLevel::Info, "Reset Game Confirm Dialog"), c.logged ? 1 : 0);
    if (c.logged) {
      EXPECT_TRUE(log.Contains(LogLevel::Info, c.logged));
    }
    EXPECT_EQ(temp.HasPlain("Swatfall--TimePauseCount"), !c.reset);
  }
  hub->ShowResetGameConfirmDialog();
  // Without a pressed object there is no answer at all, unlike the unknown button above, which
  // does close the dialog.
  hub->ResetGameConfirmDialogEvent(nullptr);
  EXPECT_TRUE(Shown(hub->resetGameConfirmDialog)) << "no button: the dialog stays open";
}

TEST_F(HubDialogsTest, ExitYesQuitsNoOnlyClosesAndAMissingDialogIsNamed) {
  // This scene has no exit dialog: the error names the one missing.
  try {
    // The failure arrives as an exception that carries the field's dialog name, so it can be
    // traced to the scene.
    hub->ShowExitConfirmDialog();
    ADD_FAILURE() << "no error for a missing dialog";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("\"ExitConfirmDialog\""), std::string::npos) << e.what();
  }
  hub->exitConfirmDialog = AddConfirmDialog("ExitConfirmDialog");
  hub->ShowExitConfirmDialog();
  hub->ExitConfirmDialogEvent(Answer(hub->exitConfirmDialog, "NoButton"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Exit Confirm Dialog : No button clicked"));
  EXPECT_FALSE(hub->exitConfirmDialog->visible);
  EXPECT_FALSE(Engine::Application::quitRequested());
  // The no answer closed the dialog, so it is shown again before yes is tried.
  hub->ShowExitConfirmDialog();
  hub->ExitConfirmDialogEvent(Answer(hub->exitConfirmDialog, "YesButton"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Exit Confirm Dialog : Yes button clicked"));
  EXPECT_TRUE(Engine::Application::quitRequested());
}

TEST_F(HubDialogsTest, LinksOpenOnlyWebAddressesAndTheConfiguredPages) {
  hub->OpenLink("https://example.org/swatfall");
  // An empty address and a file address must both be dropped; the file one is named in a warning.
  hub->OpenLink("");
  hub->OpenLink("file:///etc/passwd");
  hub->privacypolicy();
  // The given app name has no effect: the page opened is the storePageURL of the settings.
  hub->RateUsButtonEvent("some.other.app");
  const auto& settings = rt->assets().settings();
  // One web link and two configured pages, in call order. Fatal, as the entries are read by index
  // below.
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0], "https://example.org/swatfall");
  EXPECT_EQ(opened[1], settings.at("privacyPolicyURL").get<std::string>());
  EXPECT_EQ(opened[2], settings.at("storePageURL").get<std::string>());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "file:///etc/passwd"));
}

TEST_F(HubDialogsTest, LockedAndCompletedDialogsOpenAndClose) {
  // Shown directly on the dialog, so that only the hub's closing call is under test.
  hub->lockedDialog->Show(true);
  hub->CloseLockedDialog();
  EXPECT_FALSE(hub->lockedDialog->visible);
  hub->ShowLevelsCompletedDialog();
  EXPECT_TRUE(Shown(hub->levelsCompletedDialog));
}

}  // namespace
}  // namespace Swatfall::Game
