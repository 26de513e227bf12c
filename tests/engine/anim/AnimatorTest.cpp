#include <gtest/gtest.h>

#include <functional>

#include "engine/anim/AnimationSystem.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/content/AssetDatabase.hpp"
#include "engine/content/Registry.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/RectTransform.hpp"
#include "engine/core/Runtime.hpp"
#include "engine/platform/Log.hpp"
#include "engine/render/SpriteAsset.hpp"
#include "engine/render/SpriteRenderer.hpp"
#include "support/TestPaths.hpp"

namespace Engine {
namespace {

// What the animation tests drive and observe: a "color", a "fillAmount", a sprite slot read as
// {"sprite": name}, a float and a bool for "Type.field" curves, and recorded event calls.
struct AnimTestSpriteSlot {
  std::string sprite;
};

class AnimTestRecorder : public Component {
 public:
  Color color{1, 1, 1, 1};
  float fillAmount = 0.0f;
  float level = 0.0f;
  bool flag = false;
  AnimTestSpriteSlot sprite;
  std::vector<std::string> calls;

  /// Every Record call of every recorder, as "object:what", in call order.
  static inline std::vector<std::string> all;

  void Record(std::string what) {
    calls.push_back(what + "@" + std::to_string(time().frameCount()));
    all.push_back(name() + ":" + what);
  }
  /// An animator that DisableVictim and EnableVictim switch off and on.
  static inline Animator* victim = nullptr;
  void DisableVictim() { victim->SetEnabled(false); }
  void EnableVictim() { victim->SetEnabled(true); }
  void SetActiveFalse() {
    calls.push_back("SetActiveFalse@" + std::to_string(time().frameCount()));
    gameObject().SetActive(false);
  }
};

// Runs a hook in Update, so a test can set parameters where game code does.
class AnimTestDriver : public Component {
 public:
  std::function<void()> onUpdate;
  void Update() override {
    if (onUpdate) onUpdate();
  }
};

ENGINE_REGISTER(AnimTestRecorder) {
  RegisterStruct<AnimTestSpriteSlot>("AnimTestSpriteSlot").Field("sprite", &AnimTestSpriteSlot::sprite);
  type.Field("color", &AnimTestRecorder::color);
  type.Field("fillAmount", &AnimTestRecorder::fillAmount);
  type.Field("level", &AnimTestRecorder::level);
  type.Field("flag", &AnimTestRecorder::flag);
  type.Field("sprite", &AnimTestRecorder::sprite);
  type.Method("Record", &AnimTestRecorder::Record);
  type.Method("SetActiveFalse", &AnimTestRecorder::SetActiveFalse);
  type.Method("DisableVictim", &AnimTestRecorder::DisableVictim);
  type.Method("EnableVictim", &AnimTestRecorder::EnableVictim);
}
ENGINE_REGISTER(AnimTestDriver) {}

constexpr double kFrame = 0.125;  // exact in binary, so clip times land on frames

class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() : rt(TestPaths::Data()) {
    rt.NewScene("Test");
    AnimTestRecorder::all.clear();
  }

  std::shared_ptr<AnimatorController> Controller(const std::string& name) {
    std::string error;
    auto c = AssetTraits<AnimatorController>::Load(rt.assets(), name, &error);
    EXPECT_TRUE(c) << error;
    return c;
  }
  // An object with a recorder and an animator playing `controller`.
  Animator& Make(const std::string& controller, const std::string& name = "Obj") {
    GameObject& go = rt.CreateObject(name);
    rec = &go.AddComponent<AnimTestRecorder>();
    Animator& a = go.AddComponent<Animator>();
    a.controller = Controller(controller);
    return a;
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) rt.Frame(kFrame);
  }
  static float ScaleOf(const Component& c) { return c.transform().localScale().x; }

  Runtime rt;
  AnimTestRecorder* rec = nullptr;
};

TEST_F(AnimatorTest, TriggerSetInUpdateSwitchesStateThatFrameAndEventsFireWhenCrossed) {
  Animator& a = Make("dialog");
  auto& driver = a.gameObject().AddComponent<AnimTestDriver>();
  driver.onUpdate = [&] {
    if (rt.time().frameCount() == 2) a.SetTrigger("On");
  };
  Step();
  EXPECT_EQ(a.currentStateName(), "Hidden");
  EXPECT_FLOAT_EQ(ScaleOf(a), 1.0f);  // a state without a clip leaves the pose alone

  Step();  // frame 2: the trigger set in Update is used in the same frame
  EXPECT_EQ(a.currentStateName(), "Open");
  EXPECT_FLOAT_EQ(a.normalizedTime(), 0.25f);
  EXPECT_FLOAT_EQ(ScaleOf(a), 0.25f);
  EXPECT_FALSE(a.GetBool("On")) << "the transition consumes its trigger";
  EXPECT_TRUE(rec->calls.empty());

  Step(3);  // the event at 0.25 s fires in frame 3, once; the scale holds at the end
  EXPECT_EQ(rec->calls, std::vector<std::string>{"half-open@3"});
  EXPECT_FLOAT_EQ(ScaleOf(a), 1.0f);

  // Closing as the game does it: clear "On" as a bool, fire "Off".
  a.SetBool("On", false);
  a.SetTrigger("Off");
  Step();
  EXPECT_EQ(a.currentStateName(), "Close");
  EXPECT_FLOAT_EQ(ScaleOf(a), 0.5f);
  EXPECT_TRUE(a.gameObject().activeSelf());
  Step();  // frame 7 reaches the end of the clip: its last pose, then the event
  EXPECT_FLOAT_EQ(ScaleOf(a), 0.0f);
  EXPECT_FALSE(a.gameObject().activeSelf());
  Step(3);
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"half-open@3", "SetActiveFalse@7"}));

  // Re-activated, it starts over in the default state.
  a.gameObject().SetActive(true);
  EXPECT_EQ(a.currentStateName(), "Hidden");
  EXPECT_FALSE(a.GetBool("Off"));
}

TEST_F(AnimatorTest, KeepStateOnDisableKeepsStateTimeAndParameters) {
  Animator& a = Make("dialog");
  a.keepStateOnDisable = true;
  a.SetTrigger("On");
  Step(2);
  a.SetTrigger("Off");  // left pending while it is off
  a.gameObject().SetActive(false);
  Step(2);
  a.gameObject().SetActive(true);
  EXPECT_EQ(a.currentStateName(), "Open");
  EXPECT_FLOAT_EQ(a.normalizedTime(), 0.5f);
  EXPECT_TRUE(a.GetBool("Off"));
}

TEST_F(AnimatorTest, BoolConditionsHoldWhileTheBoolIsSet) {
  Animator& a = Make("overlay");
  a.SetTrigger("Running");  // the overlay fires it as a trigger: on a bool that sets it
  Step();
  EXPECT_EQ(a.currentStateName(), "Shown");
  EXPECT_FLOAT_EQ(rec->color.a, 0.125f);
  Step(4);
  EXPECT_EQ(a.currentStateName(), "Shown") << "a bool is not consumed";
  EXPECT_TRUE(a.GetBool("Running"));
  EXPECT_FLOAT_EQ(rec->color.a, 0.5f);
  EXPECT_FLOAT_EQ(rec->color.r, 1.0f) << "alpha leaves the colour alone";

  a.SetBool("Running", false);
  Step();
  EXPECT_EQ(a.currentStateName(), "Idle");
}

TEST_F(AnimatorTest, ParameterMisuseIsLoggedAndChangesNothing) {
  Animator& a = Make("overlay");
  LogCapture log;
  a.SetTrigger("Runing");
  a.SetFloat("Running", 1.0f);
  EXPECT_EQ(a.GetFloat("Running"), 0.0f);
  a.Play("Nowhere");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "parameter \"Runing\" does not exist"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\"Running\" of controller \"overlay\" is a bool"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no state \"Nowhere\""));
  EXPECT_FALSE(a.GetBool("Running"));
  EXPECT_EQ(a.currentStateName(), "Idle");
}

TEST_F(AnimatorTest, SpeedZeroFreezesTimeAndADisabledAnimatorFreezesEverything) {
  Animator& a = Make("dialog");
  a.speed = 0.0f;
  a.SetTrigger("On");
  Step(3);
  EXPECT_EQ(a.currentStateName(), "Open") << "transitions still switch at speed 0";
  EXPECT_FLOAT_EQ(a.normalizedTime(), 0.0f);
  EXPECT_FLOAT_EQ(ScaleOf(a), 0.0f);
  EXPECT_TRUE(rec->calls.empty());
  a.speed = 1.0f;
  Step();
  EXPECT_FLOAT_EQ(ScaleOf(a), 0.25f);

  a.SetEnabled(false);
  a.SetTrigger("Off");
  Step(3);
  EXPECT_FLOAT_EQ(ScaleOf(a), 0.25f) << "no evaluation while disabled";
  EXPECT_TRUE(a.GetBool("Off")) << "nothing consumes the trigger";
  a.SetEnabled(true);
  Step();
  EXPECT_EQ(a.currentStateName(), "Close");
}

TEST_F(AnimatorTest, OneShotEventsFireOnceAndLoopEventsOncePerCycle) {
  Animator& a = Make("tapmark");
  AnimTestRecorder& second = a.gameObject().AddComponent<AnimTestRecorder>();
  Step(8);
  // Every component with the method receives it; the end event fires in the last frame only.
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"start@1", "end@4"}));
  EXPECT_EQ(second.calls, rec->calls);

  rec->calls.clear();
  a.Play("Pulse");
  Step(4);  // 0.5 s of a 0.25 s loop with an event at 0.125 s
  EXPECT_EQ(rec->calls, (std::vector<std::string>{"tick@9", "tick@11"}));
  a.speed = 3.0f;
  rt.Frame(1.0 / 3.0);  // one frame spans four cycles: one call per cycle
  EXPECT_EQ(rec->calls.size(), 6u);

  LogCapture log;
  a.Play("Nobody");
  Step(2);
  EXPECT_TRUE(
      log.Contains(LogLevel::Error, "animation event \"NoSuchMethod\" of clip \"Nobody\" has no receiver"));
}

TEST_F(AnimatorTest, ExitTimeSwitchesInTheFrameItIsCrossed) {
  Animator& a = Make("intro");
  Step(3);
  EXPECT_EQ(a.currentStateName(), "Intro");
  Step();  // reaches 0.5 s, the end of the intro
  EXPECT_EQ(a.currentStateName(), "Loop");
  EXPECT_FLOAT_EQ(a.normalizedTime(), 0.0f) << "the next state is shown at its start";

  Step(5);  // past the loop's midpoint while "Finish" is still clear
  EXPECT_EQ(a.currentStateName(), "Loop");
  a.SetTrigger("Finish");
  Step(6);  // a looping exit time waits for the next cycle's midpoint
  EXPECT_EQ(a.currentStateName(), "Loop");
  Step();
  EXPECT_EQ(a.currentStateName(), "Done");
}

TEST_F(AnimatorTest, CurvesSampleLinearEasedAndSteppedKeys) {
  struct Row {
    const char* state;
    int frames;  // of 0.125 s
    std::function<void(GameObject& go, GameObject& child, AnimTestRecorder& r)> check;
  };
  const Row rows[] = {
      {"Move", 4,
       [](GameObject& go, GameObject& child, AnimTestRecorder& r) {
         EXPECT_EQ(go.transform().localPosition(), (Vector3{2, -1, 7})) << "z is kept";
         EXPECT_FLOAT_EQ(child.transform().localEulerAngles().z, 22.5f);  // easeIn: 90 x 0.5^2
         EXPECT_FLOAT_EQ(r.color.r, 0.75f);                               // easeOut: 1 - 0.5^2
         EXPECT_FLOAT_EQ(r.color.g, 0.375f);
         EXPECT_FLOAT_EQ(r.color.a, 0.25f);
       }},
      {"Pop", 2,
       [](GameObject& go, GameObject&, AnimTestRecorder& r) {
         EXPECT_NEAR(go.transform().localScale().x, 0.8174f, 1e-3f);  // back, a quarter of the way
         EXPECT_FLOAT_EQ(go.transform().localScale().z, go.transform().localScale().x) << "uniform";
         EXPECT_FLOAT_EQ(r.level, 3.0f);  // easeInOut halfway between 2 and 4
       }},
      {"Pop", 4,
       [](GameObject& go, GameObject&, AnimTestRecorder& r) {
         EXPECT_GT(go.transform().localScale().x, 1.08f) << "back overshoots";
         EXPECT_FLOAT_EQ(r.level, 4.0f);
       }},
      {"Steps", 2,
       [](GameObject& go, GameObject& child, AnimTestRecorder& r) {
         EXPECT_EQ(go.transform().localPosition(), (Vector3{1, 1, 5}));
         EXPECT_FLOAT_EQ(r.fillAmount, 0.2f) << "the first key holds before it";
         EXPECT_FALSE(r.flag);
         EXPECT_TRUE(child.activeSelf());
       }},
      {"Steps", 7,
       [](GameObject& go, GameObject& child, AnimTestRecorder& r) {
         EXPECT_EQ(go.transform().localPosition(), (Vector3{3, 3, 6}));
         EXPECT_FLOAT_EQ(r.fillAmount, 0.8f);
         EXPECT_TRUE(r.flag);
         EXPECT_FALSE(child.activeSelf());
       }},
      {"Walk", 1,
       [](GameObject& go, GameObject&, AnimTestRecorder& r) {
         EXPECT_EQ(r.sprite.sprite, "square");
         EXPECT_EQ(go.transform().localScale(), (Vector3{1.5f, 2.5f, 1}));
       }},
      {"Walk", 2, [](GameObject&, GameObject&, AnimTestRecorder& r) { EXPECT_EQ(r.sprite.sprite, "panel"); }},
      {"Walk", 5,
       [](GameObject&, GameObject&, AnimTestRecorder& r) { EXPECT_EQ(r.sprite.sprite, "square"); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.state) + " after " + std::to_string(row.frames) + " frames");
    rt.NewScene("Curves");
    Animator& a = Make("curves");
    a.transform().SetLocalPosition({0, 0, 7});
    GameObject& child = rt.CreateObject("Child", &a.gameObject());
    a.Play(row.state);
    Step(row.frames);
    row.check(a.gameObject(), child, *rec);
  }
}

TEST_F(AnimatorTest, PositionOnARectTransformIsTheAnchoredPosition) {
  GameObject& go = rt.CreateObject("Panel", nullptr, true);
  go.AddComponent<AnimTestRecorder>();
  Animator& a = go.AddComponent<Animator>();
  a.controller = Controller("curves");
  a.Play("Move");
  Step(4);
  auto& rect = static_cast<RectTransform&>(go.transform());
  EXPECT_EQ(rect.anchoredPosition(), (Vector2{2, -1}));
}

TEST_F(AnimatorTest, MissingTargetsAreReportedOnceAndSkipped) {
  Animator& a = Make("curves");  // no "Child" below it
  LogCapture log;
  a.Play("Move");
  Step(4);
  EXPECT_EQ(log.Count(LogLevel::Warning, "animates \"Child\", which is not below \"Obj\""), 1);
  EXPECT_EQ(a.transform().localPosition(), (Vector3{2, -1, 0})) << "the other curves still play";
}

TEST_F(AnimatorTest, AnimatorsRunInTreeOrderAndLeaveTheSystemWhenOff) {
  Animator& b = Make("tapmark", "B");
  Animator& a = Make("tapmark", "A");
  a.transform().SetAsFirstSibling();  // created last, but first in the tree
  Step();
  EXPECT_EQ(AnimTestRecorder::all, (std::vector<std::string>{"A:start", "B:start"}));

  // Reordered later, with nobody joining or leaving, they follow the tree from that frame on.
  a.Play("Pulse");
  b.Play("Pulse");
  Step();
  b.transform().SetAsFirstSibling();
  AnimTestRecorder::all.clear();
  Step(2);
  EXPECT_EQ(AnimTestRecorder::all, (std::vector<std::string>{"B:tick", "A:tick"}));

  // One switched off by an event earlier in the pass sits the rest of it out, even when it is
  // switched on again before its turn; it plays on from the next frame.
  a.keepStateOnDisable = true;
  a.Play("Pulse");
  b.Play("Pulse");
  Animator& c = Make("handoff", "C");
  c.transform().SetAsFirstSibling();
  AnimTestRecorder::victim = &a;
  AnimTestRecorder::all.clear();
  Step();  // C hands off in its first advance; B ticks, A's tick waits
  EXPECT_EQ(AnimTestRecorder::all, (std::vector<std::string>{"B:tick"}));
  Step();
  EXPECT_EQ(AnimTestRecorder::all, (std::vector<std::string>{"B:tick", "A:tick"}));
  rt.DestroyImmediate(&c.gameObject());

  auto* system = rt.GetSystem<AnimationSystem>();
  ASSERT_NE(system, nullptr) << "the first animator adds the system";
  EXPECT_EQ(system->animatorCount(), 2u);
  b.gameObject().SetActive(false);
  EXPECT_EQ(system->animatorCount(), 1u);
  rt.DestroyImmediate(&a.gameObject());
  EXPECT_EQ(system->animatorCount(), 0u);
  Step();
}

// Sprite frames are loaded with the controller; each flip shows the frame of its key, which for
// a two-frame crawl is not the key's index.
TEST(AnimatorSprites, FlipsASpriteRendererThroughTheFramesOfItsKeys) {
  Runtime rt(TestPaths::Data("/gallery"));
  rt.NewScene("Test");
  std::string error;
  auto controller = AssetTraits<AnimatorController>::Load(rt.assets(), "walk", &error);
  ASSERT_TRUE(controller) << error;
  auto ant0 = AssetTraits<Sprite>::Load(rt.assets(), "ant_0", &error);
  auto ant1 = AssetTraits<Sprite>::Load(rt.assets(), "ant_1", &error);
  ASSERT_TRUE(ant0 && ant1) << error;
  GameObject& go = rt.CreateObject("Walker");
  auto& renderer = go.AddComponent<SpriteRenderer>();
  go.AddComponent<Animator>().controller = controller;
  // Keys every 0.15 s: ant_0, ant_1, ant_0, ...; frames of 0.125 s (at 0.125, 0.25, ...).
  const std::shared_ptr<Sprite>* expected[] = {&ant0, &ant1, &ant0, &ant1, &ant0, &ant1, &ant1, &ant0};
  for (size_t f = 0; f < std::size(expected); ++f) {
    rt.Frame(0.125);
    EXPECT_EQ(renderer.sprite(), *expected[f]) << "frame " << f;
  }
}

}  // namespace
}  // namespace Engine
