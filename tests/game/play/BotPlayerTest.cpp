// The bot: which creature it taps, how it reads the level's end, and how it paces its taps.
// A hand-made play screen: camera, registry, a game manager and a catalogue kept inactive (only
// their fields take part), creatures that are a box and a PathObject. The tests stand in for
// the game's touch handling where a tap must have an effect.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/driver/Driver.hpp"
#include "engine/physics/BoxCollider2D.hpp"
#include "engine/physics/PhysicsSystem.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Input.hpp"
#include "engine/platform/Screen.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/UiInputSystem.hpp"
#include "game/paths/PathObject.hpp"
#include "game/paths/Paths.hpp"
#include "game/play/BotPlayer.hpp"
#include "game/play/GameManager.hpp"
#include "game/play/Progress.hpp"
#include "game/play/TargetScore.hpp"
#include "game/play/Timer.hpp"
#include "support/TestPaths.hpp"
#include "utility/LevelsManager.hpp"

namespace {

using namespace Engine;
using Swatfall::Game::BotFailure;
using Swatfall::Game::BotPlayer;
using Swatfall::Game::GameManager;
using Swatfall::Game::PathObject;
using Swatfall::Game::Paths;
using Swatfall::Game::TargetScore;
using Swatfall::Utility::LevelsManager;
using Result = BotPlayer::Result;

constexpr double kFrame = 1.0 / 60.0;
// Passed as a creature's target, it clears isTarget and leaves a targetIndex of -1, which matches
// no counter.
constexpr int kDecoy = -1;

struct BotFixture : ::testing::Test {
  Runtime rt{TestPaths::Data("/content")};
  GameManager* gm = nullptr;
  LevelsManager* levels = nullptr;
  Camera* camera = nullptr;
  // These initialisers run when the fixture is constructed, before SetUp changes the screen and
  // the playing flag, so TearDown has the earlier values to put back.
  int oldWidth = Screen::width(), oldHeight = Screen::height();
  bool wasPlaying = Application::isPlaying();

  void SetUp() override {
    Application::SetPlaying(true);
    // 9:16 at ten world units of half height: the view spans x in [-5.625, 5.625].
    Screen::SetSize(1080, 1920);
    rt.AddSystem(std::make_unique<PhysicsSystem>(rt));
    UiInputSystem::Install(rt);
    rt.NewScene("Game");
    GameObject& cam = rt.CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    camera = &cam.AddComponent<Camera>();
    rt.CreateObject("Registry").AddComponent<Paths>();
    GameObject& holder = rt.CreateObject("Managers");
    // The holder goes inactive before it gets its components, so the instances have to be assigned
    // here and the tests drive fields such as isRunning and currentLives directly.
    holder.SetActive(false);
    gm = &holder.AddComponent<GameManager>();
    GameManager::instance = Ref<GameManager>(gm);
    levels = &holder.AddComponent<LevelsManager>();
    levels->levels.resize(1);
    LevelsManager::instance = Ref<LevelsManager>(levels);
    LevelsManager::Level::SelectedLevelID = 1;
  }
  void TearDown() override {
    LevelsManager::Level::SelectedLevelID = 0;
    Screen::SetSize(oldWidth, oldHeight);
    Application::SetPlaying(wasPlaying);
  }

  // Counters are numbered by the order of these calls, because each one is appended to
  // targetsScore: the first call makes index 0, the second index 1. That index is what a
  // creature's target refers to. Passing value equal to max makes a counter that starts full.
  TargetScore& Counter(int max, int value = 0) {
    auto& score = rt.CreateObject("Counter").AddComponent<TargetScore>();
    score.maxValue = max;
    score.value = value;
    gm->targetsScore.emplace_back(&score);
    return score;
  }
  /// A creature 1.2 units square; `target` is its counter's index, or kDecoy.
  PathObject& Creature(const std::string& name, Vector2 at, int target) {
    // Creatures enter the pool in the order of the calls, and PlayRecorder::Squash looks them up
    // there, so one that was not pooled could not be hit by a recorded press.
    GameObject& go = rt.CreateObject(name);
    go.transform().SetPosition({at.x, at.y, 0});
    go.AddComponent<BoxCollider2D>().SetSize({1.2f, 1.2f});
    auto& po = go.AddComponent<PathObject>();
    po.isTarget = target != kDecoy;
    po.targetIndex = target;
    Paths::instance->AddToPool(&po);
    return po;
  }
  // Turns the chosen creature into its name, or "none" for a null choice, so a failed expectation
  // shows which creature was picked.
  std::string Chosen(bool anyKind) {
    PathObject* po = BotPlayer::ChooseTarget(rt, anyKind);
    return po ? po->gameObject().name() : "none";
  }
  Vector2 WorldOf(Vector3 screen) const {
    Vector3 w = camera->ScreenToWorldPoint(screen);
    return {w.x, w.y};
  }
};

// ---- the choice ----------------------------------------------------------------------------

struct CreatureSpec {
  // One creature to place before the choice. With destroying set, DestroyInstance is called on it
  // first, so the choice meets it while it is on its way out.
  const char* name;
  Vector2 at;
  int target;
  bool destroying = false;
};

struct ChoiceCase {
  const char* label;
  std::vector<CreatureSpec> creatures;
  bool anyKind;
  const char* expected;
  float cameraY = 0.0f;
};

// googletest finds this overload by argument-dependent lookup; without it a failing case would be
// printed as raw bytes instead of its label.
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.label; }

struct BotChoiceTest : BotFixture, ::testing::WithParamInterface<ChoiceCase> {};

// Counter 0 wants three and has none; counter 1 is already full.
TEST_P(BotChoiceTest, PicksTheRightCreature) {
  const ChoiceCase& c = GetParam();
  Counter(3);
  Counter(2, 2);
  // Only y varies between cases. At cameraY 4 the creature at y 3.5 is 0.5 from the view's centre
  // and the one at the origin is 4 away, so "High" wins; measured from the world's origin the
  // answer would be the other one.
  camera->transform().SetPosition({0, c.cameraY, -10});
  for (const CreatureSpec& s : c.creatures) {
    PathObject& po = Creature(s.name, s.at, s.target);
    // No frame runs between this call and the choice, so the bot itself has to pass over a
    // creature that is being destroyed.
    if (s.destroying) po.DestroyInstance();
  }
  EXPECT_EQ(Chosen(c.anyKind), c.expected);
}

// The distances make a wrong rule pick a wrong name. Near at (1, 1) is 1.41 from the centre,
// behind the decoy at 0.5 and ahead of Far at 3. Outside at x 6.5 is nearer than Inside, which is
// 8.94 away, but its box starts at 5.9, beyond the view's edge at 5.625. Index 5 is out of range
// because the test makes just counters 0 and 1.
const ChoiceCase kChoiceCases[] = {
    {"NearestWantedNotTheCloserDecoy",
     {{"Far", {3, 0}, 0}, {"Near", {1, 1}, 0}, {"Decoy", {0.5f, 0}, kDecoy}},
     false,
     "Near"},
    {"MistakeTakesTheNearestOfAnyKind",
     {{"Far", {3, 0}, 0}, {"Near", {1, 1}, 0}, {"Decoy", {0.5f, 0}, kDecoy}},
     true,
     "Decoy"},
    {"FullCounterSkipped", {{"Done", {0.2f, 0}, 1}, {"Open", {2, 2}, 0}}, false, "Open"},
    {"FullCounterStillTakenByAMistake", {{"Done", {0.2f, 0}, 1}, {"Open", {2, 2}, 0}}, true, "Done"},
    {"BeingDestroyedSkipped", {{"Squashed", {0, 0.5f}, 0, true}, {"Alive", {2, 0}, 0}}, false, "Alive"},
    {"OffScreenSkipped", {{"Outside", {6.5f, 0}, 0}, {"Inside", {-4, 8}, 0}}, false, "Inside"},
    // The later of two boxes in one place is the one on top, so a press there hits the decoy.
    {"CoveredByADecoySkipped",
     {{"Under", {0, 0}, 0}, {"Cover", {0, 0}, kDecoy}, {"Clear", {3, 3}, 0}},
     false,
     "Clear"},
    {"TargetIndexOutsideTheCountersIsNoTarget", {{"Stray", {0, 0}, 5}, {"Real", {4, 0}, 0}}, false, "Real"},
    {"NothingWanted", {{"Decoy", {0, 0}, kDecoy}, {"Done", {1, 0}, 1}}, false, "none"},
    {"CentreIsTheViewsCentre", {{"Origin", {0, 0}, 0}, {"High", {0, 3.5f}, 0}}, false, "High", 4.0f},
};

// The label becomes part of the test's name, so labels must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BotChoiceTest, ::testing::ValuesIn(kChoiceCases),
                         [](const auto& info) { return std::string(info.param.label); });

// UnderPause lies exactly at the centre and would win on distance, so picking Free shows that the
// button over it counts. Free's box spans x 2.4 to 3.6, clear of the button's edge at about 1.5.
TEST_F(BotFixture, CreatureUnderAButtonIsLeftAlone) {
  Counter(3);
  GameObject& canvas = rt.CreateObject("Canvas", nullptr, true);
  canvas.AddComponent<Canvas>();
  GameObject& pause = rt.CreateObject("Pause", &canvas, true);
  // The cast depends on the object having been created with a RectTransform, which the `true`
  // passed to CreateObject asks for.
  auto& r = static_cast<RectTransform&>(pause.transform());
  r.SetSizeDelta({300, 300});  // canvas pixels round the centre: about 1.5 world units each way
  pause.AddComponent<Image>();
  pause.AddComponent<Button>();
  Creature("UnderPause", {0, 0}, 0);
  Creature("Free", {3, 0}, 0);
  rt.Frame(kFrame);
  EXPECT_EQ(Chosen(false), "Free");
}

// ---- the level's end -----------------------------------------------------------------------

TEST_F(BotFixture, OutcomeReadsTheLevelsState) {
  EXPECT_EQ(BotPlayer::Outcome(), Result::PLAYING) << "no counters: not set up yet";
  TargetScore& a = Counter(2);
  TargetScore& b = Counter(1);
  auto& timer = rt.CreateObject("Time").AddComponent<Swatfall::Game::Timer>();
  Swatfall::Game::Timer::instance = Ref<Swatfall::Game::Timer>(&timer);
  timer.totalTime = 120;
  // Counter a needs 2 and b needs 1, so 2 and 0 fall short while 2 and 1 are full. Full counters
  // count as a win only once isRunning is false. A stopped level with lives, time and an open
  // counter left still reads as PLAYING, since that is what a pause looks like. The last row
  // passes the 120 second total by 0.01.
  struct {
    const char* label;
    int a, b, lives;
    bool running;
    float elapsed;
    Result expected;
  } cases[] = {
      {"in play", 1, 0, 3, true, 10, Result::PLAYING},
      {"paused, not all full", 2, 0, 3, false, 10, Result::PLAYING},
      {"all full but still running", 2, 1, 3, true, 10, Result::PLAYING},
      {"closed with every counter full", 2, 1, 3, false, 10, Result::WON},
      {"no lives", 1, 0, 0, false, 10, Result::LIVES},
      {"countdown over", 1, 0, 3, false, 120.01f, Result::TIME},
  };
  // The cases share the counters, manager and timer; each pass sets all five values again, so no
  // case depends on the one before it.
  for (const auto& c : cases) {
    a.value = c.a;
    b.value = c.b;
    gm->currentLives = c.lives;
    gm->isRunning = c.running;
    timer.timeCounter = c.elapsed;
    EXPECT_EQ(BotPlayer::Outcome(), c.expected) << c.label;
  }
}

// ---- pacing and the report ---------------------------------------------------------------------

/// Runs frames for the bot, opening play after `openFrame` frames, and records every press;
/// a press squashes the creature under it the way the game's touch handling would.
struct PlayRecorder {
  // Thirty frames make half a second of waiting before play opens. A huge number, such as 1 << 30,
  // stands for play that does not open during the test.
  explicit PlayRecorder(BotFixture& fixture, int open = 30) : f(fixture), openFrame(open) {}

  BotFixture& f;
  int openFrame;
  int frame = 0;
  struct Tap {
    int frame;
    double time;
    std::string creature;
  };
  std::vector<Tap> taps;
  std::vector<int> releases;
  // Stays at -1 until play opens, then holds the clock at the end of the opening frame, which is
  // the zero point for the timing checks.
  double openedAt = -1.0;
  /// The creatures' step of a frame, which the game runs before it reads the press.
  std::function<void()> step;

  // One frame as the bot sees it. Creatures move first, then the press is read, and the engine's
  // frame runs last, so a press must be aimed at where a creature stands after its step. Changing
  // this order would change what the tests measure.
  bool operator()() {
    if (frame == openFrame) f.gm->isRunning = true;
    if (step) step();
    Input& in = f.rt.input();
    if (in.GetMouseButtonDown()) Squash(f.WorldOf(in.mousePosition()));
    if (in.GetMouseButtonUp()) releases.push_back(frame);
    f.rt.Frame(kFrame);
    // The comparison uses the number of the frame just run and the increment follows: with
    // openFrame 30, the clock is taken after frame 30 and the counter goes on to 31.
    if (frame++ == openFrame) openedAt = f.rt.time().timeAsDouble();
    return true;
  }
  // Matches the press against creature centres within 0.01 world units, not against their 1.2 unit
  // boxes, so a tap that lags behind a moving creature is logged as "nothing". The loop does not
  // stop at a match, so of two creatures in one place the later one in the pool is hit. The tap is
  // stored before any effect, so misses are counted as well.
  void Squash(Vector2 at) {
    PathObject* hit = nullptr;
    for (const auto& po : Paths::instance->pathObjectPool()) {
      Vector3 p = po->transform().position();
      if (!po->IsDestroying() && Vector2::Distance({p.x, p.y}, at) < 0.01f) hit = po.get();
    }
    taps.push_back({frame, f.rt.time().timeAsDouble(), hit ? hit->gameObject().name() : "nothing"});
    if (!hit) return;
    // Counter 0 is raised whatever the creature's targetIndex says, so tests using this recorder
    // give wanted creatures target 0. Filling it closes the level; a decoy costs a life instead,
    // and losing the last one closes the level too.
    if (hit->isTarget) {
      ++f.gm->targetsScore[0]->value;
      f.gm->levelScore += 10;
      if (f.gm->targetsScore[0]->IsFull()) f.gm->isRunning = false;
    } else if (--f.gm->currentLives == 0) {
      f.gm->isRunning = false;
    }
    hit->DestroyInstance();
  }
};

// The decoy sits at the very centre, nearer than both wanted creatures, so with mistakes at 0 the
// expected taps are First at distance 1 and then Second at 2. Two hits at 10 points give the score
// of 20.
TEST_F(BotFixture, WaitsForPlayThenTapsOneReactionApartUntilTheWin) {
  Counter(2);
  gm->currentLives = 3;
  levels->levels[0].starsNumber = LevelsManager::Level::StarsNumber::TWO;
  Creature("Decoy", {0, 0}, kDecoy);
  Creature("First", {1, 0}, 0);
  Creature("Second", {2, 0}, 0);
  PlayRecorder run(*this);
  // A decoy that comes in after play opened, far from the middle.
  run.step = [&] {
    // Frame 35 comes well before the first tap, which is about 30 frames after the opening, so
    // four creatures are alive for a while and the peak is 4.
    if (run.frame == run.openFrame + 5) Creature("Late", {-4, 8}, kDecoy);
  };
  BotPlayer bot(rt, {.reaction = 0.5f, .mistakes = 0.0f, .seconds = 60.0});
  // std::ref keeps Play working on this very recorder; a copy would collect the taps and leave
  // `run` empty.
  BotPlayer::Report report = bot.Play(std::ref(run));

  ASSERT_EQ(run.taps.size(), 2u);
  EXPECT_EQ(run.taps[0].creature, "First");
  EXPECT_EQ(run.taps[1].creature, "Second");
  // The first look comes one reaction after play opened and the press a frame later (the bot
  // watches its choice move for a frame); the next one reaction after that.
  EXPECT_GE(run.taps[0].time - run.openedAt, 0.5 + kFrame - 1e-9);
  // With a reaction of 0.5 s the window runs from about 0.517 to 0.533 s. The 1e-9 absorbs
  // rounding in the clock's sums.
  EXPECT_LE(run.taps[0].time - run.openedAt, 0.5 + 2 * kFrame + 1e-9);
  EXPECT_NEAR(run.taps[1].time - run.taps[0].time, 0.5 + kFrame, kFrame + 1e-9);
  // Each press is released in the very next frame.
  ASSERT_GE(run.releases.size(), 1u);
  EXPECT_EQ(run.releases[0], run.taps[0].frame + 1);

  EXPECT_EQ(report.result, Result::WON);
  EXPECT_EQ(report.level, 1);
  EXPECT_EQ(report.taps, 2);
  EXPECT_EQ(report.score, 20);
  EXPECT_EQ(report.lives, 3);
  EXPECT_EQ(report.stars, 2);
  // Until the end of the frame of the winning squash.
  EXPECT_NEAR(report.seconds, run.taps[1].time + kFrame - run.openedAt, 1e-6);
  nlohmann::ordered_json line = BotPlayer::ToJson(report);
  // The report keeps the full value and the JSON line rounds it to milliseconds, so the expected
  // number is rounded in the same way.
  EXPECT_DOUBLE_EQ(line["seconds"].get<double>(), std::round(report.seconds * 1000.0) / 1000.0);
  // Comparing the dumped text of ordered_json also pins the order of the keys. The seconds and
  // meanAlive values are copied from the line itself, so here they are checked for place and not
  // for value.
  EXPECT_EQ(line.dump(), nlohmann::ordered_json({{"level", 1},
                                                 {"result", "won"},
                                                 {"seconds", line["seconds"]},
                                                 {"score", 20},
                                                 {"stars", 2},
                                                 {"lives", 3},
                                                 {"taps", 2},
                                                 {"spawned", {"Decoy", "First", "Second", "Late"}},
                                                 {"peakAlive", 4},
                                                 {"meanAlive", line["meanAlive"]}})
                             .dump());
  // Three alive from the opening, four once the late one came, three after the first squash.
  EXPECT_GT(report.meanAlive, 3.0);
  EXPECT_LT(report.meanAlive, 4.0);
}

TEST_F(BotFixture, AimsWhereAMovingCreatureIsWhenThePressIsRead) {
  Counter(1);
  gm->currentLives = 3;
  PathObject& runner = Creature("Runner", {-3, 0}, 0);
  PlayRecorder run(*this);
  run.step = [&] {
    // The runner stands still until play opens and again once it is being destroyed. In between it
    // moves 0.1 per frame, ten times the tolerance in Squash, so aiming one frame late is a miss.
    if (run.frame < run.openFrame || runner.IsDestroying()) return;
    Vector3 p = runner.transform().position();
    runner.transform().SetPosition({p.x + 0.1f, p.y, 0});
  };
  BotPlayer::Report report = BotPlayer(rt, {.reaction = 0.2f, .seconds = 10.0}).Play(std::ref(run));
  ASSERT_FALSE(run.taps.empty());
  EXPECT_EQ(run.taps[0].creature, "Runner") << "a press where it was a frame ago misses by 0.1";
  EXPECT_EQ(report.result, Result::WON);
}

// With a mistake chance of 1, each tap goes to the nearest creature of any kind. The distances are
// 0.5, 1.5 and 2, so both decoys are tapped first and the two lives are gone before Wanted is next
// in line.
TEST_F(BotFixture, CertainMistakesTapDecoysUntilNoLivesAreLeft) {
  Counter(5);
  gm->currentLives = 2;
  Creature("Decoy1", {0, 0.5f}, kDecoy);
  Creature("Decoy2", {0, -1.5f}, kDecoy);
  Creature("Wanted", {2, 0}, 0);
  PlayRecorder run(*this);
  BotPlayer::Report report = BotPlayer(rt, {.reaction = 0.1f, .mistakes = 1.0f}).Play(std::ref(run));
  ASSERT_EQ(run.taps.size(), 2u);
  EXPECT_EQ(run.taps[0].creature, "Decoy1");
  EXPECT_EQ(run.taps[1].creature, "Decoy2");
  EXPECT_EQ(report.result, Result::LIVES);
  EXPECT_EQ(report.lives, 0);
  EXPECT_EQ(report.stars, 0);
}

// No creature exists, so there is nothing to tap and the counter cannot fill. TIMEOUT is the bot's
// own limit running out; TIME is the level's countdown.
TEST_F(BotFixture, ItsOwnLimitEndsTheRunAsATimeout) {
  Counter(5);
  gm->currentLives = 3;
  PlayRecorder run(*this);
  BotPlayer::Report report = BotPlayer(rt, {.seconds = 2.0}).Play(std::ref(run));
  EXPECT_EQ(report.result, Result::TIMEOUT);
  EXPECT_EQ(report.taps, 0);
  // The limit counts play only: the half second before play opened is not part of it.
  EXPECT_NEAR(report.seconds, 2.0, kFrame + 1e-9);
  EXPECT_NEAR(rt.time().timeAsDouble(), run.openedAt + 2.0, kFrame + 1e-9);
}

TEST_F(BotFixture, PlayThatCannotOpenFails) {
  PlayRecorder never(*this, 1 << 30);
  try {
    BotPlayer(rt, {}).Play(std::ref(never));
    FAIL() << "no failure";
  } catch (const BotFailure& e) {
    EXPECT_STREQ(e.what(), "play of level 1 did not open within 30 s (scene \"Game\")");
  }
  // A level that already ended on screen never opens again; said at once.
  Counter(1, 1);
  // The full counter makes the outcome a win before the first frame. The recorder's count staying
  // at 0 shows that Play refused without running one.
  PlayRecorder ended(*this, 1 << 30);
  try {
    BotPlayer(rt, {}).Play(std::ref(ended));
    ADD_FAILURE() << "no failure";
  } catch (const BotFailure& e) {
    EXPECT_STREQ(e.what(), "level 1 on screen has already ended (won); start a level first");
  }
  EXPECT_EQ(ended.frame, 0);

  LevelsManager::Level::SelectedLevelID = 4;
  PlayRecorder run(*this);
  EXPECT_THROW(BotPlayer(rt, {}).Play(std::ref(run)), BotFailure);
  EXPECT_EQ(run.frame, 0) << "fails before running any frame";
}

TEST_F(BotFixture, StartLevelChecksTheCatalogue) {
  levels->levels.resize(3);
  // 0 and 4 lie just outside the two ends of a catalogue of three, whose levels are numbered 1 to
  // 3.
  struct {
    int level;
    const char* error;
  } cases[] = {{0, "level 0 is not in the catalogue (it has levels 1 to 3)"},
               {4, "level 4 is not in the catalogue (it has levels 1 to 3)"}};
  for (const auto& c : cases) {
    try {
      BotPlayer(rt, {}).StartLevel(c.level);
      ADD_FAILURE() << "no failure for level " << c.level;
    } catch (const BotFailure& e) {
      EXPECT_STREQ(e.what(), c.error);
    }
  }
  // Level 1 was valid a moment ago, so the failure now comes from there being no catalogue at all.
  LevelsManager::instance = {};
  EXPECT_THROW(BotPlayer(rt, {}).StartLevel(1), BotFailure);
}

// ---- the script step's checks --------------------------------------------------------------------

TEST(BotStepTest, ChecksItsOptions) {
  // The handler is looked up by its step name, and check returns an empty string for options it
  // accepts. No runtime is created, because check works on the parsed JSON alone.
  const Driver::StepHandler* step = Driver::FindStep("bot");
  ASSERT_NE(step, nullptr);
  using json = nlohmann::json;
  struct {
    const char* step;
    const char* error;  // "" when fine, else a part of the message
  } cases[] = {
      {R"({"bot": true})", ""},
      {R"({"bot": {}})", ""},
      {R"({"bot": {"seconds": 120, "reaction": 0.3, "mistakes": 0.1, "level": 2}})", ""},
      {R"({"bot": 3})", "\"bot\" needs true or an object"},
      {R"({"bot": {"seconds": 0}})", "\"seconds\" must be a number above 0"},
      {R"({"bot": {"reaction": -1}})", "reaction must be from 0 to 60 seconds, got -1"},
      {R"({"bot": {"mistakes": 1.5}})", "mistakes must be a chance from 0 to 1, got 1.5"},
      {R"({"bot": {"mistakes": "often"}})", "mistakes must be a number, got \"often\""},
      {R"({"bot": {"level": 1.5}})", "\"level\" must be a level number from 1, got 1.5"},
      {R"({"bot": {"speed": 2}})", "\"bot\" has no option \"speed\""},
  };
  for (const auto& c : cases) {
    // A rejected step is compared by a part of the message, so wording around that part may change
    // without breaking the test.
    std::string why = step->check(json::parse(c.step));
    if (std::string(c.error).empty())
      EXPECT_EQ(why, "") << c.step;
    else
      EXPECT_NE(why.find(c.error), std::string::npos) << c.step << " gave: " << why;
  }
}

}  // namespace
